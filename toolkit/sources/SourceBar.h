#pragma once

#include "toolkit/layout/Description.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace tw
{

/** The one-row strip of small controls that a layout may ask for above its sections (the
    `$source` cell), made from the layout's source items: one control per item, laid out left
    to right in the solver's metrics, reporting through callbacks named by the item's id. It is
    also a file-drop target that tells which item a drop landed on.

    Item kinds and their controls:
    - 1 with choices: a drop-down list (the item text shows while nothing is selected);
    - 4: a label; 7: a colour badge (a label on the accent of the item's colour index);
    - 5 and 6: choice buttons, normal and independent;
    - 11: a gap, no control;
    - 13: an icon button ("dice", "close", "folder", anything else a plus);
    - any other, and 1 without choices: a text button.

    The bar is designed 40 units high and scales with its height. Message thread only. */
class SourceBar : public juce::Component,
                  public juce::FileDragAndDropTarget
{
public:
    explicit SourceBar (std::vector<layout::SourceItem> items);

    /** Sets the text of the first item with this id, without notification: a button's text,
        a label's, or the text a drop-down list shows. Nothing for an unknown id or a control
        without text. */
    void setItemText (const juce::String& itemID, const juce::String& text);

    /** The control of an item, null for a gap or an unknown id. */
    juce::Component* controlFor (const juce::String& itemID) const;

    void paint (juce::Graphics& g) override;
    void resized() override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    bool isDragHovering() const noexcept { return dragHover; }

    std::function<void (const juce::String& itemID)> onClick;            // a text or icon button
    std::function<void (const juce::String& itemID, int index)> onChoice; // index from 0
    std::function<bool (const juce::StringArray& files)> acceptsFiles;    // empty: interested when drops are taken
    std::function<void (const juce::StringArray& files, const juce::String& itemID)> onFilesDropped; // id empty off any item

private:
    std::unique_ptr<juce::Component> makeControl (const layout::SourceItem& item);
    /** A label's font at its item's size, set smaller when its text would not fit. */
    void fitLabel (juce::Label& label, const layout::SourceItem& item) const;

    std::vector<layout::SourceItem> items;
    std::vector<std::unique_ptr<juce::Component>> components; // one per item, null for a gap
    bool dragHover = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SourceBar)
};

} // namespace tw
