#pragma once
// What screen readers and test tools see over AT-SPI of the widgets Qt knows
// nothing about: each gets an accessible interface of its own, made by one
// factory that Qt asks before its own ones.

class QAbstractItemView;
class QToolBar;

namespace tilvaro::ui {

/// Registers the factory with Qt; later calls do nothing. The widgets it
/// serves call it when they are made, so it holds wherever they are used.
void InstallAccessibleFactory();

/// Puts every button of the tool bar in the Tab order (Qt leaves the
/// buttons it makes for actions out of it), so a user without a mouse
/// reaches them too, and frames the one that has the focus. Call once the
/// bar has all its buttons.
void MakeToolBarTabReachable(QToolBar* bar);

/// Call after the current cell of a table view that may not have the focus
/// was moved from elsewhere (one calendar following another): Qt tells the
/// screen reader the focus went to that cell all the same, so this tells it
/// again where the keyboard really is. Does nothing while the view has the
/// focus or no screen reader listens.
void KeepAccessibleFocus(const QAbstractItemView* moved);

} // namespace tilvaro::ui
