#pragma once
// What screen readers and test tools see over AT-SPI of the widgets Qt knows
// nothing about: each gets an accessible interface of its own, made by one
// factory that Qt asks before its own ones.

namespace tilvaro::ui {

/// Registers the factory with Qt; later calls do nothing. The widgets it
/// serves call it when they are made, so it holds wherever they are used.
void InstallAccessibleFactory();

} // namespace tilvaro::ui
