// Openers of the tool windows.
#include "tform1.h"
#include "aboutbo.h"
#include "interrogator.h"
#include "projwiz.h"
#include "rpathanal.h"
#include "subhistory.h"

#include <memory>

void TForm1::Submis1Click()
{
    {
        std::unique_ptr<Tproject> window(new Tproject(this));
        project = window.get();
        window->ShowModal();
    }
    // Read back however the window was closed, saved or not; the proxy stays as taken at start.
    auto meta = [this](const char *name) { return MainExplorer.callString(QStringLiteral("vtiGetWebMetaInfo"), {QString::fromLatin1(name)}); };
    SubmissionValues['F'] = meta("s-cat");
    SubmissionValues['E'] = meta("s-email");
    SubmissionValues['D'] = meta("sauth");
    SubmissionValues['A'] = meta("sdesc");
    SubmissionValues['B'] = meta("stit");
    SubmissionValues['C'] = meta("skey");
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
void TForm1::SembritWizard1Click() {}
void TForm1::ManualSubmissionLinks1Click() {}
void TForm1::SubmissionListEdit1Click() {}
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
