// The error classes every part of the programs raises and `guarded` shows.
#pragma once
#include <QString>
#include <exception>

// The base of every error the programs raise on purpose. Handlers let it travel up to
// `guarded`, which shows its message in the default error box.
class Exception : public std::exception
{
public:
    explicit Exception(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// A file that cannot be opened, read or written.
class EFileError : public Exception
{
public:
    using Exception::Exception;
};
