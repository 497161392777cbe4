#pragma once

class QStyle;

// The application's style with the few metrics where the templates' narrow controls need the
// platform's dialog look: a combo with a narrow drop-down button and little text padding, so that
// the narrow combos show their whole text, and a tab exactly as wide as its caption. It also draws
// a tab control's frame in bands, with the style's own pixels, so that the first paint starts no
// worker threads. Given to those controls alone with QWidget::setStyle; one instance for the run,
// owned by the application. Cheaper at start than a style sheet, which builds Qt's style-sheet
// machinery for every control it touches.
QStyle* DialogControlStyle();
