// The test programs run the test module in place of this build's.

#include "tests/support/TestModule.h"
#include "saver/ChosenModule.h"

std::unique_ptr<SaverModule> MakeChosenModule() {
    return std::make_unique<shell_test::TestModule>();
}
