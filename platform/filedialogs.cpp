// The open and save dialogs: the real QFileDialog and the service tests replace.
#include "filedialogs.h"
#include "paths.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>

namespace {
class RealFileDialogs : public FileDialogs
{
protected:
    QString ask(Mode mode, const Options &options) override
    {
        QFileDialog *dialog = createFileDialog(mode, options, QApplication::activeWindow());
        QString chosen;
        if (dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
            chosen = dialog->selectedFiles().constFirst();
        delete dialog;
        return chosen;
    }
};

RealFileDialogs g_real;
FileDialogs *g_service = nullptr;

// A description that shows its own patterns ("Engine List (*.txt)", "*.*"): the dialog then
// shows the descriptions alone, or the patterns would stand there twice.
bool describesPatterns(const FileDialogs::Options &options)
{
    for (const auto &[description, pattern] : options.filters)
        if (description.contains(pattern))
            return true;
    return false;
}

bool isPattern(const QString &name)
{
    return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
}
} // namespace

QString FileDialogs::completeFileName(Mode mode, const QString &typed, const Options &options)
{
    if (typed.isEmpty())
        return typed;
    QString path = typed;
    const bool absolute = path.startsWith(QLatin1Char('/')) || path.startsWith(QLatin1Char('\\'));
    if (!absolute && !options.initialFolder.isEmpty()) {
        QString folder = options.initialFolder;
        if (!folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
            folder += QLatin1Char('/');
        path = folder + path;
    }
    const qsizetype slash = qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    const QString name = path.mid(slash + 1);
    const bool existing = mode == Mode::Open && QFileInfo(resolvePath(path)).isFile();
    if (!options.defaultExtension.isEmpty() && !name.isEmpty() && !name.contains(QLatin1Char('.')) && !existing)
        path += QLatin1Char('.') + options.defaultExtension;
    // Folders and an existing file are found whatever letter case the name was typed in.
    return resolvePath(path);
}

QStringList FileDialogs::filterPatterns(const QString &pattern)
{
    QStringList out;
    for (const QString &p : pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString t = p.trimmed();
        out.append(t == QLatin1String("*.*") ? QStringLiteral("*") : t);
    }
    return out;
}

QStringList FileDialogs::nameFilters(const Options &options)
{
    QStringList out;
    for (const auto &[description, pattern] : options.filters)
        out.append(description + QStringLiteral(" (") + filterPatterns(pattern).join(QLatin1Char(' ')) + QLatin1Char(')'));
    return out;
}

QFileDialog *createFileDialog(FileDialogs::Mode mode, const FileDialogs::Options &options, QWidget *parent)
{
    auto *dialog = new QFileDialog(parent, options.title);
    // Qt's own dialog, so that the filters behave the same on every desktop.
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    if (mode == FileDialogs::Mode::Open) {
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::AnyFile);
    } else {
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->setOption(QFileDialog::DontConfirmOverwrite, true);
    }
    if (!options.initialFolder.isEmpty())
        dialog->setDirectory(resolvePath(options.initialFolder));
    // Names match the filters without regard to case, as on the system the files come from.
    dialog->setFilter(dialog->filter() & ~QDir::CaseSensitive);
    dialog->setOption(QFileDialog::HideNameFilterDetails, describesPatterns(options));
    dialog->setNameFilters(FileDialogs::nameFilters(options));
    dialog->setDefaultSuffix(options.defaultExtension);
    if (!options.initialFileName.isEmpty() && !isPattern(options.initialFileName))
        dialog->selectFile(options.initialFileName);
    return dialog;
}

FileDialogs &fileDialogs() { return g_service ? *g_service : g_real; }
void setFileDialogs(FileDialogs *service) { g_service = service; }
