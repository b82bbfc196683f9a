// Step 3: the submission run.
#include "tform1.h"

void TForm1::SpeedButton22Click() {}
void TForm1::vbuttonClick() {}
void TForm1::submitClick() {}
void TForm1::cbuttonClick() {}
void TForm1::pbuttonClick() {}
void TForm1::CheckBox1Click() {}
void TForm1::geturlEndTransfer() {}
