// The search engine interrogator window (TForm7) and its engines' index queries.
#include "interrogator.h"
#include "guarded.h"
#include "help.h"
#include "widgets.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

TForm7 *Form7 = nullptr;

namespace {
// One entry per radio button, in index order, so a button's id in RadioGroup1Items is the index of
// its engine here; queryUrl puts the encoded URL between queryStart and queryEnd.
const InterrogatorEngine kEngines[TForm7::EngineCount] = {
    {"Infoseek", "www.infoseek.com", "/Titles?col=WW&qt=url%3A", "&lk=ip-noframes"},
    {"Lycos", "www.lycos.com", "/cgi-bin/pursuit?matchmode=and&cat=lycos&query=", "&npl1=ignore%3Dpq"},
    {"AOL NetFind", "netfind.aol.com", "/search.gw?search=", "&lk=excite_netfind2_us&nrm=aol&pri=on&xls=b&xll=65"},
    {"Excite", "search.excite.com", "/search.gw?search=", ""},
    {"Yahoo", "search.yahoo.com", "/bin/query?p=", "&hc=0&hs=0"},
    {"AltaVista", "www.altavista.com", "/cgi-bin/query?pg=q&kl=XX&q=url%3A", "&search=Search"},
    {"Web Crawler", "www.webcrawler.com", "/cgi-bin/WebQuery?search=%27", "%27"},
    {"HotBot", "www.hotbot.com", "/?MT=", "&SM=url&DV=0&LG=any&DC=10&DE=2&clickSrc=search&_v=2&OPs=MDRTP&ACF=1"},
};
} // namespace

// The index is clamped to 0..EngineCount-1, so any value picks a real engine: qBound(0, -1, 7)
// gives 0, the first engine, which is what checkedId's -1 for "nothing checked" selects, and 12
// gives 7, the last.
const InterrogatorEngine &TForm7::engine(int index) { return kEngines[qBound(0, index, EngineCount - 1)]; }

QString TForm7::queryUrl(int engineIndex, const QString &url)
{
    const InterrogatorEngine &e = engine(engineIndex);
    return QStringLiteral("http://") + QLatin1String(e.host) + QLatin1String(e.queryStart)
           + QString::fromLatin1(QUrl::toPercentEncoding(url)) + QLatin1String(e.queryEnd);
}

// The layout is built before FormCreate runs, because FormCreate fills Edit2; FormCreate runs
// under guarded, so a failure there does not stop the window from being built.
TForm7::TForm7(QString &interrogatedUrl, QWidget *parent) : ModalWindow(parent), m_interrogatedUrl(interrogatedUrl)
{
    setObjectName(QStringLiteral("Form7"));
    setWindowTitle(QStringLiteral("Search Engine Interrogator"));
    buildLayout();
    // The width comes from the built layout's size hint, so toolbar buttons widened for a larger
    // desktop font widen the window instead of being cut; the height stays 199.
    setFixedSize(qMax(527, layout()->sizeHint().width()), 199);
    move(266, 186);
    guarded([this] { FormCreate(); });
}

TForm7::~TForm7()
{
    // The global is cleared only when it points at this window, so destroying some other instance
    // leaves the opener's pointer alone.
    if (Form7 == this)
        Form7 = nullptr;
}

void TForm7::buildLayout()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    RadioGroup1 = new QGroupBox(QStringLiteral("1. Select a Search Engine"), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1->setFixedHeight(96);
    RadioGroup1Items = new QButtonGroup(this);
    auto *grid = new QGridLayout(RadioGroup1);
    grid->setContentsMargins(8, 4, 8, 4);
    grid->setVerticalSpacing(2);
    // Three columns, filled top to bottom and then left to right.
    const int perColumn = (EngineCount + 2) / 3;
    for (int i = 0; i < EngineCount; ++i) {
        auto *radio = new QRadioButton(QString::fromLatin1(kEngines[i].caption), RadioGroup1);
        radio->setObjectName(QStringLiteral("RadioGroup1_%1").arg(i));
        // The id given here is what itemIndex returns, and it is the engine index that queryUrl
        // uses.
        RadioGroup1Items->addButton(radio, i);
        // perColumn is (8 + 2) / 3 = 3, so engines 0-2 fill column 0, engines 3-5 fill column 1,
        // and engines 6-7 fill column 2.
        grid->addWidget(radio, i % perColumn, i / perColumn);
    }
    // The first engine is checked from the start, so a check made without choosing one uses it.
    setItemIndex(0);
    column->addWidget(RadioGroup1);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setFixedHeight(70);
    auto *panel = new QVBoxLayout(Panel1);
    panel->setContentsMargins(8, 6, 8, 6);
    StaticText1 = new QLabel(QStringLiteral("If you develop locally change your URL to where it is located on the Internet"), Panel1);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    StaticText1->setTextFormat(Qt::PlainText);
    panel->addWidget(StaticText1);
    Edit2 = makeLineEdit(Panel1);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setToolTip(QStringLiteral("Change path if necessary"));
    panel->addWidget(Edit2);
    column->addWidget(Panel1);
    column->addStretch(1);

    QToolBar *bar = makeToolBar(this);
    bar->setFixedHeight(33);
    auto button = [&](const QString &name, const QString &caption, const QString &hint, QStyle::StandardPixmap glyph,
                      int width, std::function<void()> handler) {
        QToolButton *b = toolButton(bar, name, caption, hint, glyph, std::move(handler));
        // The designed width, or wider where this desktop's font needs it for the whole caption.
        b->setFixedWidth(qMax(width, b->sizeHint().width()));
        // This toolbar keeps its hints without showing them.
        b->setStatusTip(hint);
        // With no tooltip, the hint only reaches the status tip.
        b->setToolTip(QString());
        return b;
    };
    SpeedButton1 = button(QStringLiteral("SpeedButton1"), QStringLiteral("2. Check to see if the URL is Listed"),
                          QStringLiteral("Check to see if the URL is in the Engine"), QStyle::SP_FileDialogContentsView, 200,
                          [this] { SpeedButton1Click(); });
    addGroove(bar);
    SpeedButton2 = button(QStringLiteral("SpeedButton2"), QStringLiteral("Close the Search Engine Interrogator"),
                          QStringLiteral("Close this form"), QStyle::SP_DialogCloseButton, 200, [this] { SpeedButton2Click(); });
    SpeedButton3 = button(QStringLiteral("SpeedButton3"), QStringLiteral("Help"), QStringLiteral("Help"),
                          QStyle::SP_DialogHelpButton, 85, [this] { SpeedButton3Click(); });
    column->addWidget(bar);

    // The button is never shown; SpeedButton1Click gives it each query and calls execute on it.
    gURL = new UrlButton(QStringLiteral("Show"), this);
    gURL->setObjectName(QStringLiteral("gURL"));
    gURL->hide();
}

int TForm7::itemIndex() const { return RadioGroup1Items->checkedId(); }

void TForm7::setItemIndex(int index)
{
    // An index with no button in the group leaves the current choice unchanged.
    if (QAbstractButton *b = RadioGroup1Items->button(index))
        b->setChecked(true);
}

void TForm7::FormCreate()
{
    // The Editor object must exist before it is asked for the page URL. The answer is written both
    // to the program-wide string and to the URL box.
    InterrogatorEditor = createOleObject(QStringLiteral("FrontPage.Editor"));
    const QString url = InterrogatorEditor.callString(QStringLiteral("vtiGetTopPageURL"));
    m_interrogatedUrl = url;
    Edit2->setText(url);
}

void TForm7::FormClose() { InterrogatorEditor.clear(); }

void TForm7::SpeedButton1Click()
{
    // The box's text, which may have been edited, is written back before the query is built, so
    // the program-wide URL always names what was last checked.
    m_interrogatedUrl = Edit2->text();
    gURL->setUrl(queryUrl(itemIndex(), m_interrogatedUrl));
    gURL->execute();
}

void TForm7::SpeedButton2Click() { close(); }

void TForm7::SpeedButton3Click() { applicationHelp(40); }

void TForm7::done(int result)
{
    // Whichever way the dialog ends, through done, the Editor object is released before the base
    // class ends it.
    FormClose();
    ModalWindow::done(result);
}
