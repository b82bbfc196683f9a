// Openers of the tool windows.
#include "tform1.h"

void TForm1::Submis1Click() {}
void TForm1::RobotPathAnalysis1Click() {}
void TForm1::SembritWizard1Click() {}
void TForm1::ManualSubmissionLinks1Click() {}
void TForm1::SubmissionListEdit1Click() {}
void TForm1::SearchEngineInterrogator1Click() {}
void TForm1::Submissions1Click() {}
void TForm1::About1Click() {}
