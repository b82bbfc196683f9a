// The About window (TAboutBox) and its link label.
#include "aboutbox.h"
#include "aboutpicture.h"
#include "guarded.h"
#include "jpeg.h"
#include "projectsettings.h"
#include "shell.h"

#include <QFrame>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>

TAboutBox *AboutBox = nullptr;

// Shows the URL as plain text, so markup in it is never interpreted. It is underlined, shows a
// pointing cursor and starts in LinkColor.
HyperLink::HyperLink(const QString &url, QWidget *parent) : QLabel(parent), m_url(url)
{
    setTextFormat(Qt::PlainText);
    setText(url);
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
    setCursor(Qt::PointingHandCursor);
    setColor(LinkColor);
}

// Keeps the colour in m_color and applies it through the WindowText palette role, which QLabel
// uses to draw its text.
void HyperLink::setColor(const QColor &color)
{
    m_color = color;
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    setPalette(p);
}

void HyperLink::mousePressEvent(QMouseEvent *event)
{
    // Only a left press turns the link ClickedColor; any other button just goes through to QLabel.
    if (event->button() == Qt::LeftButton)
        setColor(ClickedColor);
    QLabel::mousePressEvent(event);
}

void HyperLink::mouseReleaseEvent(QMouseEvent *event)
{
    // QLabel handles the release first. Only a left release then opens m_url through shell() and
    // leaves the link in VisitedColor.
    QLabel::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    shell().openUrl(m_url);
    setColor(VisitedColor);
}

namespace {
// Builds a plain-text label owned by parent at (x, y), sized to its text. A caller that changes
// the font afterwards must call adjustSize again, as ProductName and StaticText1 do.
QLabel *staticText(QWidget *parent, const QString &name, const QString &text, int x, int y)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->move(x, y);
    label->adjustSize();
    return label;
}
} // namespace

TAboutBox::TAboutBox(QWidget *parent) : ModalWindow(parent)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About - Sembrit for FrontPage"));
    m_closesOnEscape = true;
    // The fixed size and the centring use the same 544 × 273, so change both together.
    setFixedSize(544, 273);
    placeCentred(544, 273);
    // The window and the About text share the silver face, so the text sits on the panel itself.
    QPalette face = palette();
    face.setColor(QPalette::Window, QColor(192, 192, 192));
    face.setColor(QPalette::Button, QColor(192, 192, 192));
    setPalette(face);

    // Raised inner and lowered outer bevel.
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    // The panel takes the top 241 pixels. The 32 below hold the OK button (y 247 to 272) and the
    // Version label (y 256).
    Panel1->setGeometry(0, 0, 544, 241);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto *inner = new QFrame(Panel1);
    // Inset 1 pixel on every side: 544 − 2 = 542 wide and 241 − 2 = 239 high, so both bevels show.
    inner->setGeometry(1, 1, 542, 239);
    inner->setFrameStyle(QFrame::Panel | QFrame::Raised);

    ProductName = staticText(Panel1, QStringLiteral("ProductName"), QStringLiteral("Sembrit for FrontPage "), 8, 8);
    QFont big = font();
    big.setPixelSize(24);
    ProductName->setFont(big);
    // Sized again, because the 24-pixel font makes the text larger than the first adjustSize
    // measured.
    ProductName->adjustSize();

    Memo1 = new QPlainTextEdit(Panel1);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(8, 40, 321, 89);
    // Read-only, unfocusable, with no scroll bars and no document margin, so the memo reads as a
    // block of static text.
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setFocusPolicy(Qt::NoFocus);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->document()->setDocumentMargin(0);
    // The six fixed lines fit the box's width without wrapping in a narrow face.
    QFont narrow(QStringLiteral("DejaVu Sans Condensed"));
    narrow.setPixelSize(10);
    Memo1->setFont(narrow);
    QPalette silver = Memo1->palette();
    // Base is the edit's background. Giving it the window's silver hides the box against the
    // panel.
    silver.setColor(QPalette::Base, QColor(192, 192, 192));
    Memo1->setPalette(silver);
    Memo1->setPlainText(QStringList{QStringLiteral("Copyright (c) Orlem. All rights reserved."), QString(),
                                    QStringLiteral("Sembrit for FrontPage is the integrated search engine submission "),
                                    QStringLiteral("system for FrontPage(r). Sembrit is developed by Orlem."), QString(),
                                    QStringLiteral("For more information on this or other Orlem Products please visit ")}
                            .join(QLatin1Char('\n')));

    ATHyperLink7 = new HyperLink(makerHomePage(), Panel1);
    ATHyperLink7->setObjectName(QStringLiteral("ATHyperLink7"));
    ATHyperLink7->move(8, 136);
    ATHyperLink7->adjustSize();

    StaticText1 = staticText(Panel1, QStringLiteral("StaticText1"), QStringLiteral("Contributors"), 8, 168);
    QFont heading = font();
    heading.setBold(true);
    heading.setUnderline(true);
    StaticText1->setFont(heading);
    StaticText1->adjustSize();
    StaticText2 = staticText(Panel1, QStringLiteral("StaticText2"), QStringLiteral("Mara Lindqvist - design and programming"), 8, 184);
    StaticText3 = staticText(Panel1, QStringLiteral("StaticText3"), QStringLiteral("Tobias Renner - search engine research"), 8, 200);
    StaticText4 = staticText(Panel1, QStringLiteral("StaticText4"), QStringLiteral("Ines Okafor - help and tips texts"), 8, 216);

    ProgramIcon = new QLabel(Panel1);
    ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
    // The 200 × 200 picture area starts at x 336, just right of the memo, which ends at 8 + 321 =
    // 329.
    ProgramIcon->setGeometry(336, 8, 200, 200);
    ProgramIcon->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // Placed on the window, not on Panel1, so it sits below the panel. This constructor leaves its
    // text empty.
    Version = staticText(this, QStringLiteral("Version"), QString(), 8, 256);
    QPalette maroon = Version->palette();
    maroon.setColor(QPalette::WindowText, QColor(128, 0, 0));
    Version->setPalette(maroon);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(463, 247, 75, 25);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    OKButton->setFocus();

    // Comes last because loadPicture writes into ProgramIcon, which must already exist.
    guarded([this] { loadPicture(); });
}

QImage TAboutBox::decodePicture(const QByteArray &jpeg)
{
    // Only the image of decodeJpeg's result is kept. The second argument is 4096 × 4096 =
    // 16,777,216.
    return decodeJpeg(jpeg, 4096 * 4096).image;
}

void TAboutBox::loadPicture()
{
    // The pixmap sits at the top left of ProgramIcon's 200 × 200 box, as set by its alignment.
    ProgramIcon->setPixmap(QPixmap::fromImage(decodePicture(aboutPictureJpeg())));
}
