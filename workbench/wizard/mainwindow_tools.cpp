// Openers of the tool windows.
#include "mainwindow.h"
#include "aboutbox.h"
#include "gridwidgets.h"
#include "listbuilder.h"
#include "listeditor.h"
#include "interrogator.h"
#include "messages.h"
#include "programfiles.h"
#include "projectsettings.h"
#include "robotpathanalysis.h"
#include "historyviewer.h"
#include "linkswindow.h"

#include <memory>

void TForm1::Submis1Click()
{
    {
        std::unique_ptr<Tproject> window(new Tproject(this));
        project = window.get();
        window->ShowModal();
    }
    // Read back however the window was closed, saved or not; the proxy stays as taken at start.
    readWebSettings();
}

void TForm1::RobotPathAnalysis1Click()
{
    std::unique_ptr<TForm4> window(new TForm4(this));
    // The web's proxy setting decides every fetch of the window, an empty one too; when it
    // cannot be read the window is not shown.
    window->ReadWebProxy();
    Form4 = window.get();
    window->ShowModal();
}
// After the list builder or the list editor closes, step 2 shows the engine list as it now is
// on disk, every row unticked. The list view is emptied before its load, so a list that cannot
// be read leaves it empty; the hidden grid is only touched once the list view has loaded.
static void reloadEngineList(TForm1 *form)
{
    const QString path = programfiles::engineList(ProgramFolder);
    form->enginesavail->clearItems();
    form->enginesavail->clearColumnCaptions();
    LoadListTextFile(form->enginesavail, path);
    form->engtxt->clearCells();
    LoadGridTextFile(form->engtxt, path);
}

void TForm1::SembritWizard1Click()
{
    {
        std::unique_ptr<Telistbld> window(new Telistbld(this));
        elistbld = window.get();
        window->ShowModal();
    }
    reloadEngineList(this);
}

void TForm1::ManualSubmissionLinks1Click()
{
    std::unique_ptr<TForm6> window(new TForm6(this));
    Form6 = window.get();
    window->ShowModal();
}

void TForm1::SubmissionListEdit1Click()
{
    messages().warning(QStringLiteral("Warning, Engine list edit should be completed with extreme caution!\n\r\n\r"
                                      "From this feature you can add third party engine packs, engine packs provided by Orlem, "
                                      "and you can add references to individual engines or packs that you created.\n\r\n\r"
                                      "Please read the help and make sure you follow the steps exactly for adding engine "
                                      "references or engine packs. If you are adding an engine pack follow the install "
                                      "instructions.\n\r\n\r"
                                      "If you corrupt the engine list, the system may become unusable!"));
    {
        std::unique_ptr<Telistbld3> window(new Telistbld3(this));
        elistbld3 = window.get();
        window->ShowModal();
    }
    reloadEngineList(this);
}
void TForm1::SearchEngineInterrogator1Click()
{
    std::unique_ptr<TForm7> window(new TForm7(InterrogatedURL, this));
    Form7 = window.get();
    window->ShowModal();
}

void TForm1::Submissions1Click()
{
    std::unique_ptr<Tsubhist> window(new Tsubhist(this));
    subhist = window.get();
    window->ShowModal();
}

void TForm1::About1Click()
{
    std::unique_ptr<TAboutBox> window(new TAboutBox(this));
    AboutBox = window.get();
    window->ShowModal();
    AboutBox = nullptr;
}
