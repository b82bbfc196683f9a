// The links window: the manual submission list, read-only, with a link per submission URL.
#pragma once
#include "modalwindow.h"

class QLabel;
class QToolButton;
class TAdvListView;

class TForm6 : public ModalWindow
{
    Q_OBJECT
public:
    explicit TForm6(QWidget *parent = nullptr);
    ~TForm6() override;

    static QString listPath();

    TAdvListView *enginesavail = nullptr;
    QLabel *t1 = nullptr; // the count
    QToolButton *SpeedButton1 = nullptr; // Exit
    QToolButton *SpeedButton2 = nullptr; // Help

    void FormCreate();
    void SpeedButton1Click(); // Exit
    void SpeedButton2Click(); // Help

private:
    void buildLayout();
};

// The links window while its opener shows it; null otherwise.
extern TForm6 *Form6;
