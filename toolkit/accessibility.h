#pragma once
// What screen readers learn about our own components. Qt describes a plain
// QWidget only as an anonymous "client" area; these interfaces give each
// component its role, its name and, where it shows one, its value:
//
// - TPDJRotoLabel: static text named by what the estimate measures and the
//   estimate itself ("Altura dos olhos: 131,0 cm"), with the caption and its
//   unit as value and description;
// - TAdvSpinEdit: a spin box with its number as value and the text of the
//   field inside as its own text; it takes the focus and gets announced;
// - TImage: a hot spot (no picture) is a button that can be pressed; a
//   picture is a graphic, and one without a name is decoration that a
//   window keeps from readers;
// - TPanel: with a caption, a button that can be pressed; without, a pane;
// - TLabel: static text, named by its caption unless it has a name.
//
// Nothing here draws anything.

namespace Accessibility {

// Registers the interfaces with Qt. Call once, after the application object
// exists and before the windows are built: a name set by a layout is then
// copied to a spin editor's text field as the layout sets it.
void Install();

} // namespace Accessibility
