// The About window (TAboutBox) and the link label it shows the maker's site with.
#pragma once
#include "modalwindow.h"

#include <QColor>
#include <QLabel>

class QFrame;
class QPlainTextEdit;
class QPushButton;

// A label drawn as a link that hands its URL to the shell: red while the mouse button is down
// on it, purple once it has been followed.
class HyperLink : public QLabel
{
    Q_OBJECT
public:
    explicit HyperLink(const QString &url, QWidget *parent = nullptr);
    QString URL() const { return m_url; }
    QColor LinkColor{Qt::blue};
    QColor ClickedColor{Qt::red};
    QColor VisitedColor{128, 0, 128};
    QColor currentColor() const { return m_color; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void setColor(const QColor &color);
    QString m_url;
    QColor m_color;
};

// The About window: name, release, picture, a short description with a link to the maker's
// site, and the contributors.
class TAboutBox : public ModalWindow
{
    Q_OBJECT
public:
    explicit TAboutBox(QWidget *parent = nullptr);

    QFrame *Panel1 = nullptr;
    QLabel *ProductName = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    HyperLink *ATHyperLink7 = nullptr;
    QLabel *StaticText1 = nullptr;
    QLabel *StaticText2 = nullptr;
    QLabel *StaticText3 = nullptr;
    QLabel *StaticText4 = nullptr;
    QLabel *ProgramIcon = nullptr;
    QLabel *Version = nullptr;
    QPushButton *OKButton = nullptr;

    // The picture stored with the window, decoded; throws EJpegError when it cannot be.
    static QImage decodePicture(const QByteArray &jpeg);

private:
    void loadPicture();
};

extern TAboutBox *AboutBox;
