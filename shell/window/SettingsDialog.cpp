#include "shell/window/SettingsDialog.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Input_Choice.H>
#include <FL/Fl_Menu_Button.H>
#include <FL/Fl_Multiline_Input.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

namespace {

// The closest X fonts to the design's 8-point sans serif.
constexpr Fl_Font kDialogFont = FL_HELVETICA;
constexpr int kDialogFontSize = 11;

// A framed box with its caption set into the top edge of the frame.
class GroupBox : public Fl_Group {
  public:
    GroupBox(int x, int y, int w, int h, const char* caption) : Fl_Group(x, y, w, h) {
        copy_label(caption);
        // The caption is drawn into the frame below, not outside the box by the parent.
        align(FL_ALIGN_TOP_LEFT | FL_ALIGN_INSIDE);
        box(FL_NO_BOX);
        labelsize(kDialogFontSize);
    }
    void draw() override {
        fl_draw_box(FL_ENGRAVED_FRAME, x(), y() + 6, w(), h() - 6, color());
        fl_font(labelfont(), labelsize());
        int textWidth = int(fl_width(label()));
        fl_color(color());
        fl_rectf(x() + 6, y(), textWidth + 4, 14);
        fl_color(labelcolor());
        fl_draw(label(), x() + 8, y() + 11);
        draw_children();
    }
};

// The web address: bold, underlined, navy, a hand cursor over it, one click opens it.
class Link : public Fl_Box {
  public:
    Link(int x, int y, int w, int h, const std::string& address) : Fl_Box(x, y, w, h) {
        copy_label(address.c_str());
        box(FL_FLAT_BOX);
        color(FL_BACKGROUND_COLOR);
        labelfont(FL_HELVETICA_BOLD);
        labelsize(13);
        labelcolor(fl_rgb_color(0, 0, 128));
    }
    std::function<void()> onClick;

    void draw() override {
        Fl_Box::draw();
        fl_font(labelfont(), labelsize());
        int textWidth = int(fl_width(label()));
        int left = x() + (w() - textWidth) / 2;
        int baseline = y() + (h() - fl_height()) / 2 + fl_height() - fl_descent();
        fl_color(labelcolor());
        fl_line(left, baseline + 1, left + textWidth, baseline + 1);
    }
    int handle(int event) override {
        switch (event) {
            case FL_ENTER:
                window()->cursor(FL_CURSOR_HAND);
                return 1;
            case FL_LEAVE:
                window()->cursor(FL_CURSOR_DEFAULT);
                return 1;
            case FL_PUSH:
                return 1;
            case FL_RELEASE:
                if (Fl::event_inside(this) && onClick) {
                    onClick();
                }
                return 1;
            default:
                return Fl_Box::handle(event);
        }
    }
};

// What a pick from the resolution list needs: the list, the selected index it keeps, and the
// list's own menu handler, which puts the picked item's text into the field.
struct ResolutionPick {
    Fl_Input_Choice* res = nullptr;
    int* selectedIndex = nullptr;
    Fl_Callback* menuPicked = nullptr;
    void* menuPickedData = nullptr;
};

void Invoke(Fl_Widget*, void* handler) {
    auto& function = *static_cast<std::function<void()>*>(handler);
    if (function) {
        function();
    }
}

}  // namespace

struct SettingsDialog::Widgets {
    Fl_Group* settingsPanel = nullptr;
    Link* webLink = nullptr;
    GroupBox* hardwareBox = nullptr;
    Fl_Box* resolutionCaption = nullptr;
    Fl_Input_Choice* res = nullptr;
    Fl_Check_Button* sound = nullptr;
    GroupBox* customBox = nullptr;
    Fl_Multiline_Input* customStrings = nullptr;
    Fl_Button* defaultButton = nullptr;
    Fl_Button* okButton = nullptr;
    int selectedIndex = -1;
    ResolutionPick pick;
};

namespace {

// Keeps the selected index in step with the combo box: picking an item selects it, typing
// selects the item whose text was typed exactly, or nothing.
void ResolutionChanged(Fl_Widget* widget, void* data) {
    auto* choice = static_cast<Fl_Input_Choice*>(widget);
    auto* selected = static_cast<int*>(data);
    const char* text = choice->value();
    *selected = -1;
    const Fl_Menu_Item* items = choice->menubutton()->menu();
    for (int i = 0; items != nullptr && i < choice->menubutton()->size() - 1; ++i) {
        if (items[i].label() != nullptr && std::string(items[i].label()) == text) {
            *selected = i;
            break;
        }
    }
}

// A pick from the list selects that very item: several items may read the same (two modes
// whose rates both round to 60 Hz), and the text alone would always find the first of them.
void ResolutionPicked(Fl_Widget* menu, void* data) {
    auto* pick = static_cast<ResolutionPick*>(data);
    // The field takes the item's text first; its change handler then matches it by text.
    pick->menuPicked(menu, pick->menuPickedData);
    const Fl_Menu_Item* picked = pick->res->menubutton()->mvalue();
    if (picked != nullptr && picked->label() != nullptr &&
        std::string(picked->label()) == pick->res->value()) {
        *pick->selectedIndex = pick->res->menubutton()->value();
    }
}

}  // namespace

SettingsDialog::SettingsDialog(Fl_Window& window, const std::string& webAddress, Handlers handlers)
    : widgets_(std::make_unique<Widgets>()), handlers_(std::move(handlers)) {
    Widgets& w = *widgets_;
    window.begin();
    // Positions are the design's, relative to the window's client area.
    w.settingsPanel = new Fl_Group(0, 0, 280, 352);
    w.settingsPanel->box(FL_FLAT_BOX);
    w.settingsPanel->color(FL_BACKGROUND_COLOR);

    w.webLink = new Link(0, 336, 280, 16, webAddress);
    w.webLink->onClick = [this] { Invoke(nullptr, &handlers_.openLink); };

    w.hardwareBox = new GroupBox(8, 8, 265, 89, "Hardware Settings");
    w.resolutionCaption = new Fl_Box(8 + 8, 8 + 27, 50, 13, "Resolution");
    w.resolutionCaption->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
    // The design gives the caption 50 pixels; a point less keeps it clear of the list.
    w.resolutionCaption->labelsize(kDialogFontSize - 1);
    w.res = new Fl_Input_Choice(8 + 64, 8 + 24, 193, 21);
    w.res->textsize(kDialogFontSize);
    w.res->menubutton()->textsize(kDialogFontSize);
    w.res->when(FL_WHEN_CHANGED);
    w.res->callback(ResolutionChanged, &w.selectedIndex);
    w.pick = ResolutionPick{w.res, &w.selectedIndex, w.res->menubutton()->callback(),
                            w.res->menubutton()->user_data()};
    w.res->menubutton()->callback(ResolutionPicked, &w.pick);
    w.sound = new Fl_Check_Button(8 + 8, 8 + 64, 97, 17, "Enable Sound");
    w.sound->labelsize(kDialogFontSize);
    w.sound->value(1);
    w.hardwareBox->end();

    w.customBox = new GroupBox(8, 104, 265, 193, "Customize");
    w.customStrings = new Fl_Multiline_Input(8 + 8, 104 + 16, 249, 137);
    w.customStrings->textsize(kDialogFontSize);
    w.defaultButton = new Fl_Button(8 + 184, 104 + 160, 75, 25, "Default");
    w.defaultButton->labelsize(kDialogFontSize);
    w.defaultButton->callback(Invoke, &handlers_.reset);
    w.customBox->end();

    w.okButton = new Fl_Button(200, 304, 75, 25, "OK");
    w.okButton->labelsize(kDialogFontSize);
    w.okButton->callback(Invoke, &handlers_.ok);

    w.settingsPanel->end();
    w.settingsPanel->hide();
    // Controls keep their designed places when the window's height changes; FitHeight moves
    // the ones anchored to the bottom.
    w.settingsPanel->resizable(nullptr);
    window.resizable(nullptr);
    window.end();

    AddResolutionItem("desktop resolution");
}

SettingsDialog::~SettingsDialog() = default;

void SettingsDialog::Show() {
    widgets_->settingsPanel->show();
}

void SettingsDialog::FitHeight(int clientHeight) {
    Widgets& w = *widgets_;
    w.settingsPanel->resize(0, 0, 280, clientHeight);
    w.okButton->position(200, clientHeight - 48);
    w.webLink->position(0, clientHeight - 16);
}

void SettingsDialog::ShowCustomBox(bool visible) {
    visible ? widgets_->customBox->show() : widgets_->customBox->hide();
}

void SettingsDialog::ShowSound(bool visible) {
    visible ? widgets_->sound->show() : widgets_->sound->hide();
}

bool SettingsDialog::CustomBoxShown() const {
    return widgets_->customBox->visible() != 0;
}

bool SettingsDialog::SoundShown() const {
    return widgets_->sound->visible() != 0;
}

void SettingsDialog::AddResolutionItem(const std::string& text) {
    // A menu label treats '/', '&' and '_' specially; add() with a pathname would split it.
    Fl_Menu_Button* menu = widgets_->res->menubutton();
    int index = menu->add("placeholder", 0, nullptr, nullptr, 0);
    menu->replace(index, text.c_str());
}

int SettingsDialog::ResolutionItemCount() const {
    return widgets_->res->menubutton()->size() - 1;
}

int SettingsDialog::ResolutionIndex() const {
    return widgets_->selectedIndex;
}

void SettingsDialog::SelectResolution(int index) {
    Widgets& w = *widgets_;
    if (index < 0 || index >= ResolutionItemCount()) {
        w.selectedIndex = -1;
        w.res->value("");
        return;
    }
    w.selectedIndex = index;
    w.res->value(index);
}

bool SettingsDialog::SoundChecked() const {
    return widgets_->sound->value() != 0;
}

void SettingsDialog::SetSoundChecked(bool checked) {
    widgets_->sound->value(checked ? 1 : 0);
}

StringList SettingsDialog::CustomLines() const {
    // A memo's lines: text that ends in a line break has an empty last line.
    StringList lines;
    std::string text = widgets_->customStrings->value();
    if (text.empty()) {
        return lines;
    }
    size_t start = 0;
    for (;;) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

void SettingsDialog::SetCustomLines(const StringList& lines) {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        text += (i > 0 ? "\n" : "") + lines[i];
    }
    widgets_->customStrings->value(text.c_str());
}
