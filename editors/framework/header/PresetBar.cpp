/*
 * Runs the preset bar: previous and next steppers, a name button that opens the preset menu and
 * shows short notices, and a save button with its dialog. The entry list is rebuilt from the
 * processor's programs, then the scanned user presets, each time a step or menu needs it. A menu
 * result is mapped back by its position in the list taken when the menu opened. A notice replaces
 * the name until four seconds pass, the processor broadcasts a change, or another notice comes.
 * The generic layout holds until useLayout switches to the unit-based one.
 */
#include "editors/framework/header/PresetBar.h"

#include "editors/framework/base/Popups.h"
#include "framework/BaseProcessor.h"
#include "framework/UserPresets.h"
#include "platform/Platform.h"
#include "toolkit/help/HelpBar.h"
#include "toolkit/style/Fonts.h"
#include "toolkit/style/Palette.h"
#include "toolkit/style/TextLine.h"

#include <algorithm>
#include <map>

namespace ambient
{
namespace
{
// Long enough to read a short line twice; the name comes back by itself after it.
constexpr int noticeMilliseconds = 4000;

juce::Font nameFont (float height)
{
    return tw::fontFor (tw::mediumTypeface(), height, juce::Font::bold);
}
} // namespace

PresetBar::NameButton::NameButton()
    : juce::Button ("preset")
{
}

void PresetBar::NameButton::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    const auto h = (float) getHeight();
    // In layout mode the font is 12.5 units of a 22-unit height. Otherwise it is 0.56 of the
    // height capped at 13.5, grown in proportion once the height passes 26. Height 22 gives 12.32;
    // height 52 gives 13.5 * 2 = 27.
    const auto size = layoutMode ? 12.5f * h / 22.0f : juce::jmin (0.56f * h, 13.5f) * juce::jmax (h / 26.0f, 1.0f);
    const auto colour = showsNotice ? juce::Colour (tw::palette::warmHighlight)
                                    : highlighted ? juce::Colours::white : juce::Colour (tw::palette::text);
    g.setColour (colour);
    g.setFont (nameFont (size));
    // One line, squeezed to as little as 0.8 of its width before it is shortened.
    g.drawFittedText (getButtonText(), getLocalBounds(), juce::Justification::centred, 1, 0.8f);
}

PresetBar::PresetBar (BaseProcessor& processorToShow)
    : openFolder (platform::openInFileBrowser),
      processor (processorToShow)
{
    for (auto* button : std::initializer_list<juce::Component*> { &prevButton, &nextButton, &saveButton, &nameButton })
        addAndMakeVisible (button);

    prevButton.onClick = [this] { step (-1); };
    nextButton.onClick = [this] { step (+1); };
    nameButton.onClick = [this] { showMenu(); };
    saveButton.onClick = [this] { showSaveDialog(); };

    tw::setHelp (nameButton, "Preset", "Click to browse factory and user presets");
    tw::setHelp (prevButton, "Previous preset", {});
    tw::setHelp (nextButton, "Next preset", {});
    tw::setHelp (saveButton, "Save preset", "Save the current sound as a user preset");

    // Any change the processor broadcasts ends a notice and brings the shown name up to date.
    processor.addChangeListener (this);
    refresh();
}

PresetBar::~PresetBar()
{
    processor.removeChangeListener (this);
    // Deleting a modal window ends its modal state; its callback then finds the bar gone.
    dialog.reset();
}

// Whatever the notice said, the sound has changed since: the name tells what is loaded now.
void PresetBar::changeListenerCallback (juce::ChangeBroadcaster*)
{
    endNotice();
}

void PresetBar::timerCallback()
{
    endNotice();
}

void PresetBar::showNotice (const juce::String& text)
{
    notice = text;
    // startTimer restarts a running timer, so a new notice gets its full four seconds.
    startTimer (noticeMilliseconds);
    refresh();
}

void PresetBar::endNotice()
{
    // The timer is stopped here too, so an old timer cannot cut short a later notice.
    stopTimer();
    notice.clear();
    refresh();
}

void PresetBar::refresh()
{
    nameButton.showsNotice = notice.isNotEmpty();
    nameButton.setButtonText (tw::oneLine (nameButton.showsNotice ? notice : processor.getPresetName()));
    // In layout mode the group's width follows the name's text width, so new text needs a new
    // layout.
    if (layoutMode)
        resized();
    repaint();
}

void PresetBar::useLayout()
{
    layoutMode = true;
    nameButton.layoutMode = true;
    resized();
}

std::vector<PresetBar::Entry> PresetBar::collectEntries() const
{
    std::vector<Entry> entries;
    // Programs come first, with their index; user presets follow with index -1, their file and
    // category. Stepping order and menu ids both rest on this order.
    for (int i = 0; i < processor.getNumPrograms(); ++i)
        entries.push_back ({ processor.getProgramName (i), i, {}, {} });
    for (const auto& preset : scanUserPresets())
        entries.push_back ({ preset.name, -1, preset.file, preset.category });
    return entries;
}

bool PresetBar::loadEntry (const Entry& entry)
{
    // A negative index marks a user preset, loaded from its file; loadUserPreset's result is the
    // answer.
    if (entry.programIndex < 0)
        return processor.loadUserPreset (entry.file);

    // An index past the current program count fails instead of being passed on.
    if (entry.programIndex >= processor.getNumPrograms())
        return false;

    processor.setCurrentProgram (entry.programIndex);
    return true;
}

void PresetBar::step (int delta)
{
    const auto entries = collectEntries();
    const auto n = (int) entries.size();
    const auto current = processor.getPresetName();
    // Entries are matched by name, and the first match wins, so a user preset named like a factory
    // program is found at the program's place.
    const auto found = std::find_if (entries.begin(), entries.end(), [&current] (const Entry& e) { return e.name == current; });
    // When the current name is not found, the search starts at 0. In that case all n entries are
    // tried, entry 0 last.
    const auto position = found != entries.end() ? (int) (found - entries.begin()) : 0;

    // Every other entry is tried once, in the direction of the step. The current sound's own
    // entry is not among them: loading it again would throw away what the user changed since.
    const auto others = found != entries.end() ? n - 1 : n;
    // The double remainder turns C++'s negative remainders into indices. With 5 entries, position
    // 1 and a step of -1, the tries go to 0, 4, 3 and 2.
    for (int k = 1; k <= others; ++k)
        if (loadEntry (entries[(size_t) (((position + k * delta) % n + n) % n)]))
            return;

    // With nothing else to try, an empty list or the current entry alone, no notice is shown.
    if (others > 0)
        showNotice ("No other preset could be loaded");
}

juce::PopupMenu PresetBar::buildMenu (const std::vector<Entry>& entries) const
{
    const auto current = processor.getPresetName();
    juce::PopupMenu factory;
    std::map<juce::String, juce::PopupMenu> categories; // juce::String's order is case-sensitive

    // Ids from saveAsId on are the fixed items': entries beyond them are reached by stepping.
    const auto listed = juce::jmin ((int) entries.size(), saveAsId - 1);
    for (int i = 0; i < listed; ++i)
    {
        const auto& entry = entries[(size_t) i];
        // Programs go into one Factory submenu; user presets go into a submenu per category, in
        // the map's order.
        auto& menu = entry.programIndex >= 0 ? factory : categories[entry.category];
        // Each entry whose name equals the current one is ticked, so duplicate names are all
        // ticked.
        menu.addItem (i + 1, tw::oneLine (entry.name), true, entry.name == current);
    }

    juce::PopupMenu menu;
    menu.addSectionHeader ("Factory");
    menu.addSubMenu ("Factory", factory);
    if (! categories.empty())
    {
        menu.addSectionHeader ("User");
        for (auto& [category, items] : categories)
            menu.addSubMenu (tw::oneLine (category), items);
    }
    menu.addSeparator();
    menu.addItem (saveAsId, "Save as...");
    menu.addItem (openFolderId, "Open preset folder");
    return menu;
}

void PresetBar::showMenu()
{
    auto entries = collectEntries();
    auto menu = buildMenu (entries);
    // The list is moved into the callback, so a result indexes the very list the menu was built
    // from, even if presets change while it is open.
    popups::showMenu (std::move (menu), *this, nameButton,
                      [this, entries = std::move (entries)] (int result) { handleMenuResult (result, entries); });
}

void PresetBar::handleMenuResult (int result, const std::vector<Entry>& entries)
{
    if (result == saveAsId)
    {
        showSaveDialog();
    }
    else if (result == openFolderId)
    {
        const auto folder = presetsFolder();
        // The folder must be set, created or already present, a directory, and an opener must be
        // set; otherwise nothing happens.
        if (folder != juce::File() && folder.createDirectory().wasOk() && folder.isDirectory() && openFolder)
            openFolder (folder);
    }
    else if (result >= 1 && result <= (int) entries.size())
    {
        // Ids start at 1, so entry index is result minus 1.
        const auto& entry = entries[(size_t) result - 1];
        if (! loadEntry (entry))
            showNotice ("Could not load \"" + entry.name + "\"");
    }
}

void PresetBar::showSaveDialog()
{
    // One dialog at a time: a second request brings the open one to the front.
    if (dialog != nullptr)
    {
        dialog->toFront (true);
        return;
    }

    dialog = std::make_unique<juce::AlertWindow> ("Save preset", "Name and category", juce::MessageBoxIconType::NoIcon);
    // The look is set before the fields and buttons are added, since they take their fonts from it
    // as they are made.
    popups::lookLikeOpener (*dialog, *this);
    dialog->addTextEditor ("name", processor.getPresetName(), "Name");
    dialog->addTextEditor ("category", "User", "Category");
    // Return gives 1 (Save) and Escape gives 0 (Cancel); saveDialogClosed tells them apart by this
    // number.
    dialog->addButton ("Save", 1, juce::KeyPress (juce::KeyPress::returnKey));
    dialog->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    // The dialog is owned by the bar, so it is not deleted on dismissal. The SafePointer drops a
    // result that arrives after the bar has gone.
    dialog->enterModalState (true,
                             juce::ModalCallbackFunction::create ([bar = SafePointer<PresetBar> (this)] (int result)
                             {
                                 if (bar != nullptr)
                                     bar->saveDialogClosed (result);
                             }),
                             false);
}

void PresetBar::saveDialogClosed (int result)
{
    // The dialog may already have been reset, in which case there is nothing to read.
    if (dialog == nullptr)
        return;

    // The texts are read before reset, because reset destroys their editors.
    const auto name = dialog->getTextEditorContents ("name");
    const auto category = dialog->getTextEditorContents ("category");
    dialog.reset();
    handleSaveResult (result, name, category);
}

bool PresetBar::handleSaveResult (int result, const juce::String& name, const juce::String& category)
{
    // Only the Save button saves; name and category are trimmed, and the save's own result is
    // returned.
    return result == 1 && processor.saveUserPreset (name.trim(), category.trim());
}

void PresetBar::resized()
{
    if (layoutMode)
        layOutByUnit();
    else
        layOutGeneric();
}

// prev, name, next, a quarter-height gap and save, as one group centred on the name's width.
void PresetBar::layOutByUnit()
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto s = (float) h / 22.0f;
    const auto text = tw::textWidth (nameFont (12.5f * s), nameButton.getButtonText());
    // The group is the name's text plus 16 units of padding, three square buttons of the height,
    // and a quarter-height gap. With h 22 and text 80: 96 + 66 + 5 = 167.
    const auto group = juce::roundToInt (text + 16.0f * s) + 3 * h + h / 4;
    // A group wider than the bar is clamped. Prev, then save, the gap and next each take what is
    // left in turn, so the name shrinks first, down to zero.
    const auto used = juce::jmin (group, w);

    auto left = (w - used) / 2;
    const auto p = juce::jmin (used, h);
    prevButton.setBounds (left, 0, p, h);
    left += p;
    auto room = used - p;

    const auto v = juce::jmin (room, h);
    saveButton.setBounds (left + room - v, 0, v, h);
    room -= v;
    room -= juce::jmin (room, h / 4);

    const auto n = juce::jmin (room, h);
    nextButton.setBounds (left + room - n, 0, n, h);
    room -= n;

    nameButton.setBounds (left, 0, room, h);
}

// Save at the right edge, the two steppers left of it, the name in all that is left.
void PresetBar::layOutGeneric()
{
    const auto h = getHeight();
    auto rest = getWidth();

    // With width 300 and h 30, save takes 270 to 300 and a 10 px gap follows. Next and prev take
    // 20 each at 240 and 220, a 7 px gap follows, and the name gets 0 to 213.
    const auto v = juce::jmin (rest, h);
    rest -= v;
    saveButton.setBounds (rest, 0, v, h);
    rest -= juce::jmin (rest, h / 3);

    for (auto* stepper : { &nextButton, &prevButton })
    {
        const auto width = juce::jmin (rest, 2 * h / 3);
        rest -= width;
        stepper->setBounds (rest, 0, width, h);
    }
    rest -= juce::jmin (rest, h / 4);

    nameButton.setBounds (0, 0, rest, h);
}
} // namespace ambient
