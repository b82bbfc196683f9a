#include "reportwindows.h"

TForm3 *Form3 = nullptr;
TForm5 *Form5 = nullptr;
