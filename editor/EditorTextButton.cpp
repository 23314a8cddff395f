/*
 * A look-and-feel for the editor's controls, built on the framework's V2 look. Text buttons draw
 * only their text, and alert windows are enlarged and painted as a flat box with their own icon.
 * Popup menu rows scale their text to the row height, combo boxes are flat with a chevron, and
 * labels draw in the display typeface. The display font is made once in the constructor and shared
 * by the popup menu font and every label this look draws; buttons, alerts and icon characters use
 * the framework's default sans-serif. createAlertWindow enlarges the window, and drawAlertBox lays
 * the icon and text into that larger space.
 */
#include "editor/EditorTextButton.h"

#include "editor/DisplayFont.h"

#include <algorithm>

namespace
{
    // A font that names no typeface, so that the framework's default sans-serif is used.
    juce::Font defaultFont (float height, int styleFlags = juce::Font::plain)
    {
        return juce::Font (juce::FontOptions (height, styleFlags));
    }

    // The icon's shape starts at 10,10 inside the alert. Its character is fitted into a box whose
    // top is at 16, six pixels lower.
    constexpr int iconLeft = 10;
    constexpr int iconTop = 10;
    constexpr int iconCharacterTop = 16;
    // When an icon is drawn, the message text starts this far right of the box's left edge, for
    // example at 1 + 90 = 91.
    constexpr int iconTextSpace = 90;
} // namespace

// Each look makes its own typeface object from the embedded data, so that two editors in one process
// share nothing that either of them deletes.
EditorTextButton::EditorTextButton()
    : displayFont (makeDisplayFont())
{
}

EditorTextButton::~EditorTextButton() = default;

void EditorTextButton::drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool)
{
    // Text buttons show their text only, in every state.
}

juce::Font EditorTextButton::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    // The height is nine tenths of the button's height, capped at 24: a 20-pixel button gets 18
    // and a 28-pixel button gets 24.
    return defaultFont (std::min ((float) buttonHeight * 0.9f, 24.0f));
}

juce::AlertWindow* EditorTextButton::createAlertWindow (const juce::String& title, const juce::String& message,
                                                        const juce::String& button1, const juce::String& button2,
                                                        const juce::String& button3, juce::MessageBoxIconType iconType,
                                                        int numButtons, juce::Component* associatedComponent)
{
    // The base look builds and lays out the window; it then grows 25 pixels on every side, so 50
    // in each dimension.
    auto* alert = juce::LookAndFeel_V2::createAlertWindow (title, message, button1, button2, button3, iconType,
                                                           numButtons, associatedComponent);

    // The larger fonts need a larger window; the buttons move down into the added margin.
    alert->setBounds (alert->getBounds().expanded (25));

    // Only text buttons move; any other component the base window added keeps its place.
    for (auto* child : alert->getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            button->setBounds (button->getBounds().translated (5, 40));

    return alert;
}

void EditorTextButton::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea,
                                     juce::TextLayout& textLayout)
{
    g.setColour (alert.findColour (juce::AlertWindow::outlineColourId));
    // The 2-pixel stroke is centred on the edge, so its inner pixel lies inside the bounds reduced
    // by one. The fill below stops there and leaves that pixel showing.
    g.drawRoundedRectangle (alert.getLocalBounds().toFloat(), 0.0f, 2.0f);

    const auto bounds = alert.getLocalBounds().reduced (1);
    g.reduceClipRegion (bounds);

    g.setColour (alert.findColour (juce::AlertWindow::backgroundColourId));
    g.fillRoundedRectangle (bounds.toFloat(), 0.0f);

    // The icon is at most 110 pixels, or the box height plus 20 if that is smaller. With extra
    // components or more than two buttons, it is also held to the text area's height plus 10: a
    // 60-pixel text area gives 70.
    auto iconSize = std::min (110, bounds.getHeight() + 20);

    if (alert.containsAnyExtraComponents() || alert.getNumButtons() > 2)
        iconSize = std::min (iconSize, textArea.getHeight() + 10);

    auto textLeft = bounds.getX();
    const auto iconType = alert.getAlertType();

    if (iconType != juce::MessageBoxIconType::NoIcon)
    {
        const auto left = (float) iconLeft;
        const auto top = (float) iconTop;
        const auto extent = (float) iconSize;

        juce::Path icon;
        juce::Colour colour;
        char character;

        // The triangle's apex is at the top centre and its base along the bottom of the icon
        // square.
        if (iconType == juce::MessageBoxIconType::WarningIcon)
        {
            icon.addTriangle (left + extent * 0.5f, top, extent + left, extent + top, left, extent + top);
            icon = icon.createPathWithRoundedCorners (5.0f);
            colour = juce::Colour (0x40ffff00);
            character = '!';
        }
        else
        {
            icon.addEllipse (left, top, extent, extent);
            colour = juce::Colour (0x6600b0b9);
            // Every icon type other than warning gets the circle: info shows 'i' and any other
            // type shows '?'.
            character = iconType == juce::MessageBoxIconType::InfoIcon ? 'i' : '?';
        }

        juce::GlyphArrangement glyphs;
        // The glyph outlines are added into the same path as the shape, so the one fill below
        // draws both.
        glyphs.addFittedText (defaultFont (extent * 0.9f, juce::Font::bold), juce::String::charToString (character),
                              left, (float) iconCharacterTop, extent, extent, juce::Justification::centred, 0, 0.0f);
        glyphs.createPath (icon);

        // Even-odd filling cuts the character out of the shape.
        icon.setUsingNonZeroWinding (false);
        g.setColour (colour);
        g.fillPath (icon);

        textLeft = bounds.getX() + iconTextSpace;
    }

    g.setColour (alert.findColour (juce::AlertWindow::textColourId));
    // The text starts 30 pixels down and ends 20 pixels above the button row. With a 200-pixel box
    // and 25-pixel buttons, it is 155 pixels high.
    textLayout.draw (g, juce::Rectangle<float> ((float) textLeft, 30.0f, (float) bounds.getWidth(),
                                                (float) (bounds.getHeight() - getAlertWindowButtonHeight() - 20)));
}

// The same fixed height serves the framework's button layout and the text area in drawAlertBox.
int EditorTextButton::getAlertWindowButtonHeight() { return 25; }

juce::Font EditorTextButton::getAlertWindowTitleFont() { return defaultFont (25.0f, juce::Font::bold); }

juce::Font EditorTextButton::getAlertWindowMessageFont() { return defaultFont (25.0f); }

juce::Font EditorTextButton::getAlertWindowFont() { return defaultFont (25.0f); }

void EditorTextButton::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                          bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                          const juce::String& text, const juce::String& shortcutKeyText,
                                          const juce::Drawable* icon, const juce::Colour* textColour)
{
    if (isSeparator)
    {
        // An etched line: a dark row over a light one.
        auto r = area.reduced (5, 0);
        // Half the height less one is dropped above, so the two 1-pixel rows straddle the centre.
        // A 10-pixel row draws them at rows 4 and 5.
        r.removeFromTop (r.getHeight() / 2 - 1);

        g.setColour (juce::Colour (0x33000000));
        g.fillRect (r.removeFromTop (1));

        g.setColour (juce::Colour (0x66ffffff));
        g.fillRect (r.removeFromTop (1));
        return;
    }

    // A colour given by the caller overrides the menu's text colour.
    const auto textCol = textColour != nullptr ? *textColour : findColour (juce::PopupMenu::textColourId);
    auto r = area.reduced (1);

    // The highlight is drawn before the opacity drops, so a disabled item under the mouse still shows it.
    if (isHighlighted)
    {
        g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect (r);
        g.setColour (findColour (juce::PopupMenu::highlightedTextColourId));
    }
    else
    {
        g.setColour (textCol);
    }

    // The lowered opacity applies to everything drawn after it: icon, tick, arrow and text.
    if (! isActive)
        g.setOpacity (0.3f);

    // Text follows the row height, whatever the menu font's own height.
    const auto textHeight = 0.9f * (float) area.getHeight();
    auto font = getPopupMenuFont();
    font.setHeight (textHeight);
    g.setFont (font);

    // This square is taken from the left of every row, with or without an icon or tick, so the
    // texts of all rows line up.
    const auto iconArea = r.removeFromLeft (juce::roundToInt (textHeight)).toFloat();

    if (icon != nullptr)
    {
        icon->drawWithin (g, iconArea, juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize,
                          1.0f);
        // A further gap of 0.45 row heights follows an icon only; ticked rows have no such gap.
        r.removeFromLeft (juce::roundToInt (0.45f * (float) area.getHeight()));
    }
    else if (isTicked)
    {
        // The tick fills the middle 60% of the square's width and keeps its proportions.
        const auto tick = getTickShape (1.0f);
        g.fillPath (tick, tick.getTransformToScaleToFit (iconArea.getX() + 0.2f * iconArea.getWidth(), iconArea.getY(),
                                                         0.6f * iconArea.getWidth(), iconArea.getHeight(), true));
    }

    if (hasSubMenu)
    {
        // Sized from the unscaled menu font, so the chevron stays the same in rows of any height.
        const auto ascent = getPopupMenuFont().getAscent();
        // With an ascent of 20, the chevron takes a 12-pixel zone at the right. It is drawn 7.2
        // pixels wide and 12 high.
        const auto arrowWidth = (int) (0.6f * ascent);
        const auto x = (float) r.removeFromRight (arrowWidth).getX();
        const auto halfH = (float) r.getCentreY();

        juce::Path chevron;
        chevron.startNewSubPath (x, halfH - 0.3f * ascent);
        chevron.lineTo (x + 0.36f * ascent, halfH);
        chevron.lineTo (x, halfH + 0.3f * ascent);
        g.strokePath (chevron, juce::PathStrokeType (2.0f));
    }

    // The text keeps 3 pixels clear of the right edge, or of the chevron when there is one.
    r.removeFromRight (3);
    g.drawFittedText (text, r, juce::Justification::centredLeft, 1, 0.0f);

    if (shortcutKeyText.isNotEmpty())
    {
        auto shortcutFont = font;
        shortcutFont.setHeight (shortcutFont.getHeight() * 0.75f);
        shortcutFont.setHorizontalScale (0.95f);
        g.setFont (shortcutFont);
        // The shortcut is drawn right-aligned in the same area as the item text, at three quarters
        // of the text's height.
        g.drawText (shortcutKeyText, r.toFloat(), juce::Justification::centredRight, true);
    }
}

// drawPopupMenuItem resets this font's height for each row; only the chevron uses its own ascent.
juce::Font EditorTextButton::getPopupMenuFont() { return displayFont; }

void EditorTextButton::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                     juce::ComboBox& box)
{
    // Corners are square inside a choice property component and rounded by 3 pixels elsewhere.
    const auto cornerSize = box.findParentComponentOfClass<juce::ChoicePropertyComponent>() != nullptr ? 0.0f : 3.0f;

    g.setColour (box.findColour (juce::ComboBox::backgroundColourId));
    g.fillRoundedRectangle (juce::Rectangle<int> (0, 0, width, height).toFloat(), cornerSize);

    // A chevron in a 20-pixel zone at the very right edge; no outline.
    const juce::Rectangle<int> arrowZone (width - 20, 0, 20, height);
    juce::Path arrow;
    // For a 28-pixel box, the centre is at 14, so the chevron runs through heights 12, 17 and 12.
    arrow.startNewSubPath ((float) arrowZone.getX() + 3.0f, (float) arrowZone.getCentreY() - 2.0f);
    arrow.lineTo ((float) arrowZone.getCentreX(), (float) arrowZone.getCentreY() + 3.0f);
    arrow.lineTo ((float) arrowZone.getRight() - 3.0f, (float) arrowZone.getCentreY() - 2.0f);

    // The arrow is drawn at 0.9 alpha when the box is enabled and 0.2 when it is disabled.
    g.setColour (box.findColour (juce::ComboBox::arrowColourId).withAlpha (box.isEnabled() ? 0.9f : 0.2f));
    g.strokePath (arrow, juce::PathStrokeType (2.0f));
}

juce::Font EditorTextButton::getComboBoxFont (juce::ComboBox& box)
{
    // The base font keeps its other settings, but its height is always 24, whatever the box's
    // height.
    auto font = juce::LookAndFeel_V2::getComboBoxFont (box);
    font.setHeight (24.0f);
    return font;
}

void EditorTextButton::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The label starts one pixel in and ends 9 pixels short of the box's right edge and 2 short of
    // its bottom.
    label.setBounds (1, 1, box.getWidth() - 10, box.getHeight() - 3);
    label.setFont (getComboBoxFont (box));
}

void EditorTextButton::drawLabel (juce::Graphics& g, juce::Label& label)
{
    g.fillAll (label.findColour (juce::Label::backgroundColourId));

    if (! label.isBeingEdited())
    {
        // A disabled label draws both its text and its outline at half alpha.
        const auto alpha = label.isEnabled() ? 1.0f : 0.5f;
        const auto labelFont = getLabelFont (label);

        g.setColour (label.findColour (juce::Label::textColourId).withMultipliedAlpha (alpha));

        const auto textArea = label.getBorderSize().subtractedFrom (label.getLocalBounds());

        // The text fills the space given, in the display typeface; the label's own font only decides how
        // many lines fit.
        g.setFont (displayFont);
        g.setFont ((float) textArea.getHeight());

        // A 28-pixel area with a 15-pixel label font allows one line, and a 40-pixel area allows
        // two. At least one line is always allowed.
        const auto maxLines = std::max (1, (int) ((float) textArea.getHeight() / labelFont.getHeight()));
        g.drawFittedText (label.getText(), textArea, label.getJustificationType(), maxLines,
                          label.getMinimumHorizontalScale());

        g.setColour (label.findColour (juce::Label::outlineColourId).withMultipliedAlpha (alpha));
    }
    else if (label.isEnabled())
    {
        g.setColour (label.findColour (juce::Label::outlineColourId));
    }

    // The outline frames the whole label in every state, including while it is being edited.
    g.drawRect (label.getLocalBounds());
}
