// Message boxes go through this service so that tests can record them and script answers.
#pragma once
#include <QList>
#include <QString>

class Messages
{
public:
    enum class Kind { Information, Warning, Error, Confirmation, Plain, ApplicationError };
    enum class Button { Ok, Yes, No, Cancel };

    virtual ~Messages() = default;
    // Shows a modal box and returns the button chosen. Typed boxes carry the caption of their
    // kind; Plain and ApplicationError boxes carry the application title.
    virtual Button show(Kind kind, const QString &text, const QList<Button> &buttons) = 0;

    void information(const QString &text) { show(Kind::Information, text, {Button::Ok}); }
    void warning(const QString &text) { show(Kind::Warning, text, {Button::Ok}); }
    void error(const QString &text) { show(Kind::Error, text, {Button::Ok}); }
    void plain(const QString &text) { show(Kind::Plain, text, {Button::Ok}); }
    // Confirmation with Yes and No; true for Yes.
    bool confirm(const QString &text) { return show(Kind::Confirmation, text, {Button::Yes, Button::No}) == Button::Yes; }
    // The default error box: the message with a full stop added when it lacks one.
    void applicationError(const QString &text);

    static QString captionFor(Kind kind);
    // CR LF, LF CR and a lone CR become line breaks for display.
    static QString displayText(const QString &text);
};

Messages &messages();
// Replaces the service (tests); nullptr restores the real boxes. Not owned.
void setMessages(Messages *service);

// "Sembrit" or "Dravo1.0": the caption of plain boxes and of the default error box.
QString applicationTitle();
void setApplicationTitle(const QString &title);
