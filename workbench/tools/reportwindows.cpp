#include "reportwindows.h"

TForm3 *Form3 = nullptr;
TForm5 *Form5 = nullptr;

namespace {
std::function<void(ReportWindow *)> g_hook;
}

#include <QCloseEvent>
#include <QPlainTextEdit>

ReportWindow::ReportWindow(const Look &look, QWidget *parent) : QMainWindow(parent), m_look(look)
{
    setObjectName(look.objectName);
    setWindowTitle(look.caption);
    resize(look.width, look.height);
    m_edit = new QPlainTextEdit(this);
    m_edit->setObjectName(look.editName);
    setCentralWidget(m_edit);
}

void ReportWindow::Clear() { m_edit->clear(); }
void ReportWindow::AddLine(const QString &line) { m_edit->appendPlainText(line); }
void ReportWindow::SetText(const QString &text) { m_edit->setPlainText(text); }
QString ReportWindow::Text() const { return m_edit->toPlainText(); }
QStringList ReportWindow::Lines() const { return Text().split(QLatin1Char('\n')); }
void ReportWindow::setShowModalHookForTests(std::function<void(ReportWindow *)> hook) { g_hook = std::move(hook); }

void ReportWindow::ShowModal()
{
    if (g_hook) {
        g_hook(this);
        return;
    }
    setWindowModality(Qt::ApplicationModal);
    show();
}

void ReportWindow::Print() {}
void ReportWindow::PrinterSetup() {}
void ReportWindow::CopySelection() {}
void ReportWindow::CopyAll() {}
void ReportWindow::ExitWindow() { close(); }
void ReportWindow::HelpCommand() {}
void ReportWindow::AboutCommand() {}
void ReportWindow::closeEvent(QCloseEvent *event) { event->accept(); }

TForm3::TForm3(QWidget *parent)
    : ReportWindow({QStringLiteral("Form3"), QStringLiteral("Sembrit  Report"), QStringLiteral("Memo1"), 543, 377, true, true,
                    QStringLiteral("Copy the selected text to the clipboard"), QStringLiteral("Copy the entire report"),
                    QStringLiteral("Help with this window"), 79, 64, 64, 24, QStringLiteral("Help with this report"),
                    QStringLiteral("About"), 24, QStringLiteral("Sembrit Submission Report"),
                    QStringLiteral("Sembrit Submission Report - ")},
                   parent)
{
    Memo1 = editor();
}

TForm5::TForm5(QWidget *parent)
    : ReportWindow({QStringLiteral("Form5"), QStringLiteral("Sembrit [Meta Tag Analysis (Tesmark Module)"), QStringLiteral("Prelaunch"),
                    536, 381, false, false, QStringLiteral("Copy Selected text to the clipboard"),
                    QStringLiteral("Copy the entire report to the clipboard"), QStringLiteral("Help"), 70, 70, 70, 8,
                    QStringLiteral("With this window"), QStringLiteral("About the Report"), 19,
                    QStringLiteral("Sembrit Prelaunch Report"), QStringLiteral("Prelaunch Report - ")},
                   parent)
{
    Prelaunch = editor();
}
