// What a test sees of the screens' openings: while a recorder is installed, a modal showing is
// handed to it instead of waiting for a user (the screen is made as production makes it and
// released as after Esc), and each embedding is told to it once the screen is in its host.
// No program installs one.
#pragma once

namespace ui {

class Form;

class GravaAberturas {
public:
    virtual ~GravaAberturas() = default;
    virtual void modal(Form &tela) = 0;
    virtual void embutida(Form &tela) = 0;
};

// Installs `g` (not owned; null ends the recording) and returns what was installed before.
GravaAberturas *setGravaAberturas(GravaAberturas *g);
GravaAberturas *gravaAberturas();

} // namespace ui
