// A tool window that is created by its command, shown modally and freed when it closes.
#pragma once
#include <QDialog>
#include <QStyle>
#include <functional>

class QAction;
class QMenu;
class QMenuBar;
class QToolBar;
class QToolButton;
class QVBoxLayout;

class ModalWindow : public QDialog
{
    Q_OBJECT
public:
    explicit ModalWindow(QWidget *parent = nullptr);

    // Shows the window modally and returns when it has closed.
    int ShowModal();
    // Tests: called in place of the modal loop (the window is shown, the hook runs, the window hides).
    static void setShowModalHookForTests(std::function<void(ModalWindow *)> hook);

protected:
    void showEvent(QShowEvent *event) override;
    // The designed size, in the middle of the screen.
    void placeCentred(int width, int height);
    // A toolbar button whose click runs its handler under `guarded`.
    QToolButton *toolButton(QToolBar *bar, const QString &name, const QString &caption, const QString &hint,
                            QStyle::StandardPixmap glyph, std::function<void()> handler);
    QAction *menuItem(QMenu *menu, const QString &name, const QString &caption, std::function<void()> handler);
    static QToolBar *makeToolBar(QWidget *parent);
    // A grooved spacer between button groups.
    static void addGroove(QToolBar *bar);
    // Tool windows close by their buttons and their close box; Escape is for the About box only.
    void keyPressEvent(QKeyEvent *event) override;
    bool m_closesOnEscape = false;
};
