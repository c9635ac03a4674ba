// placeholder: replaced by the generator
#include "makefile/generator.h"
