// The message boxes of both programs and the application title they carry.
#include "messages.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {
// Holds the caption that captionFor gives Plain and ApplicationError boxes; it stays empty until
// setApplicationTitle is called.
QString g_title;

// The service used by default: each call shows one modal QMessageBox and waits for it.
class BoxMessages : public Messages
{
public:
    Button show(Kind kind, const QString &text, const QList<Button> &buttons) override
    {
        // The box is parented to whichever window is active at the time, or to none when no window
        // is active.
        QMessageBox box(QApplication::activeWindow());
        // Plain text, so characters such as "<" or "&" in a message show as written instead of
        // being read as markup.
        box.setTextFormat(Qt::PlainText);
        box.setWindowTitle(captionFor(kind));
        box.setText(displayText(text));
        switch (kind) {
        case Kind::Information: box.setIcon(QMessageBox::Information); break;
        case Kind::Warning: box.setIcon(QMessageBox::Warning); break;
        case Kind::Error:
        case Kind::ApplicationError: box.setIcon(QMessageBox::Critical); break;
        case Kind::Confirmation: box.setIcon(QMessageBox::Question); break;
        case Kind::Plain: break;
        }
        // Each added Qt button is paired with the Button it stands for, so the clicked one can be
        // mapped back after exec().
        QList<QPair<QAbstractButton *, Button>> map;
        for (Button b : buttons) {
            QMessageBox::StandardButton sb = QMessageBox::Ok;
            switch (b) {
            case Button::Ok: sb = QMessageBox::Ok; break;
            case Button::Yes: sb = QMessageBox::Yes; break;
            case Button::No: sb = QMessageBox::No; break;
            case Button::Cancel: sb = QMessageBox::Cancel; break;
            }
            map.append({box.addButton(sb), b});
        }
        box.exec();
        for (const auto &[qb, b] : map)
            if (box.clickedButton() == qb)
                return b;
        // Closed by Escape or the close box: the last button stands for "no answer".
        return buttons.isEmpty() ? Button::Ok : buttons.contains(Button::Cancel) ? Button::Cancel : buttons.last();
    }
};

// Serves every call while no other service has been set.
BoxMessages g_boxes;
Messages *g_service = nullptr;
} // namespace

void Messages::applicationError(const QString &text)
{
    // "Disk full" is shown as "Disk full."; "Done." is left as it is.
    QString t = text;
    if (!t.endsWith(QLatin1Char('.')))
        t += QLatin1Char('.');
    show(Kind::ApplicationError, t, {Button::Ok});
}

QString Messages::captionFor(Kind kind)
{
    switch (kind) {
    case Kind::Information: return QStringLiteral("Information");
    case Kind::Warning: return QStringLiteral("Warning");
    case Kind::Error: return QStringLiteral("Error");
    case Kind::Confirmation: return QStringLiteral("Confirm");
    case Kind::Plain:
    case Kind::ApplicationError: break;
    }
    // Reached only by Plain and ApplicationError, which carry the application title.
    return applicationTitle();
}

QString Messages::displayText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    // A CR and LF pair in either order counts as one break: "a\r\nb\n\rc\rd" becomes "a\nb\nc\nd".
    // Two LFs in a row stay two breaks, because only unlike neighbours are merged.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r')) {
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
            out += QLatin1Char('\n');
        } else if (c == QLatin1Char('\n')) {
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('\r'))
                ++i;
            out += QLatin1Char('\n');
        } else {
            out += c;
        }
    }
    return out;
}

// Falls back to g_boxes when g_service is null, so callers get a service without checking.
Messages &messages() { return g_service ? *g_service : g_boxes; }
void setMessages(Messages *service) { g_service = service; }

QString applicationTitle() { return g_title; }
// Not the application's display name: Qt would add that to every window's caption, and each
// window and box carries exactly its own caption.
void setApplicationTitle(const QString &title) { g_title = title; }
