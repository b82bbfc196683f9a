// The search engine interrogator window (TForm7) and the engines it can ask.
#pragma once
#include "automation.h"
#include "modalwindow.h"

class QButtonGroup;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QToolButton;
class UrlButton;

// One search engine of the interrogator: the radio button's caption and the parts of its
// index query around the URL to check.
struct InterrogatorEngine
{
    const char *caption;
    const char *host;
    const char *queryStart;
    const char *queryEnd;
};

// The search engine interrogator: opens an engine's index query for a URL in the browser.
class TForm7 : public ModalWindow
{
    Q_OBJECT
public:
    // interrogatedUrl is the program-wide InterrogatedURL: set on opening to the page open in
    // the Editor and on each check to the URL box. It outlives the window.
    explicit TForm7(QString &interrogatedUrl, QWidget *parent = nullptr);
    ~TForm7() override;

    static constexpr int EngineCount = 8;
    static const InterrogatorEngine &engine(int index);
    // The query for a URL: "http://", host, query start, the URL as one encoded query value, and
    // query end. The URL is encoded whole (blanks, "&", "#", "%" and non-ASCII characters
    // included), so nothing typed can break out of its place in the engine's query.
    static QString queryUrl(int engineIndex, const QString &url);

    // The window's own FrontPage Editor, from creation to closing.
    AutomationObject InterrogatorEditor;

    QGroupBox *RadioGroup1 = nullptr;
    QButtonGroup *RadioGroup1Items = nullptr;
    QFrame *Panel1 = nullptr;
    QLabel *StaticText1 = nullptr;
    QLineEdit *Edit2 = nullptr;
    QToolButton *SpeedButton1 = nullptr; // Check
    QToolButton *SpeedButton2 = nullptr; // Close
    QToolButton *SpeedButton3 = nullptr; // Help
    UrlButton *gURL = nullptr;

    int itemIndex() const;
    void setItemIndex(int index);

    void FormCreate();
    void FormClose();
    void SpeedButton1Click(); // Check
    void SpeedButton2Click(); // Close
    void SpeedButton3Click(); // Help

protected:
    void done(int result) override;

private:
    void buildLayout();
    QString &m_interrogatedUrl;
};

// The window while its opener shows it; null otherwise.
extern TForm7 *Form7;
