// The resolution list of the settings controls, driven through the toolkit's own widgets.

#include "shell/window/SettingsDialog.h"

#include <gtest/gtest.h>

#include <FL/Fl_Input_Choice.H>
#include <FL/Fl_Menu_Button.H>
#include <FL/Fl_Window.H>

#include <string>

namespace {

Fl_Input_Choice* FindList(Fl_Group& group) {
    for (int i = 0; i < group.children(); ++i) {
        Fl_Widget* child = group.child(i);
        if (auto* list = dynamic_cast<Fl_Input_Choice*>(child)) {
            return list;
        }
        if (Fl_Group* inner = child->as_group()) {
            if (Fl_Input_Choice* list = FindList(*inner)) {
                return list;
            }
        }
    }
    return nullptr;
}

// A display lists two modes whose rates both read 60 Hz (60.00 and 59.94): each item picked from
// the list is the item selected, whatever its text, and one that is picked again stays selected.
TEST(SettingsDialogList, APickedItemIsSelectedEvenWhenAnEarlierItemReadsTheSame) {
    Fl_Window window(280, 352);
    SettingsDialog dialog(window, "https://example.invalid", {});
    for (const char* text : {"1024x768x32  60Hz", "800x600x32  60Hz", "1024x768x32  60Hz"}) {
        dialog.AddResolutionItem(text);
    }
    Fl_Input_Choice* list = FindList(window);
    ASSERT_NE(list, nullptr);
    Fl_Menu_Button& menu = *list->menubutton();
    // Picks in order; the last two pick the item the field already shows.
    for (int item : {3, 1, 3, 0, 3, 3}) {
        menu.picked(&menu.menu()[item]);
        EXPECT_EQ(dialog.ResolutionIndex(), item) << "after picking item " << item;
        EXPECT_EQ(std::string(list->value()), menu.menu()[item].label());
    }
    // A loaded index selects that item, not the first that reads the same.
    dialog.SelectResolution(1);
    dialog.SelectResolution(3);
    EXPECT_EQ(dialog.ResolutionIndex(), 3);
}

}  // namespace
