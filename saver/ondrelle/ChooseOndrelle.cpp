// This build's programs run Ondrelle.

#include "saver/ChosenModule.h"
#include "saver/ondrelle/Ondrelle.h"

std::unique_ptr<SaverModule> MakeChosenModule() {
    return std::make_unique<Ondrelle>();
}
