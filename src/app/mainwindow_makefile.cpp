#include "app/mainwindow.h"

void TForm1::BitBtn1Click() {}
void TForm1::BitBtn3Click() {}
void TForm1::MakeMakefile() {}
