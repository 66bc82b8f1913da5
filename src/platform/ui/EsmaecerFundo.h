// Tform_esmaecer_fundo: the dark translucent full-screen backdrop that lies behind the outermost
// modal dialog of the back office; one instance for the run.
#pragma once

#include <QWidget>

namespace ui {

class Tform_esmaecer_fundo : public QWidget {
    Q_OBJECT
public:
    // The run's instance, made on first use (null until then).
    static Tform_esmaecer_fundo *instancia() { return s_instancia; }
    // Shows the backdrop when the outermost modal dialog starts and hides it when it ends.
    static void acompanhaDialogos();
    static void mostra();
    static void esconde();
    // How many times it has been shown in this run (for the nesting rule).
    int exibicoes() const { return m_exibicoes; }

    ~Tform_esmaecer_fundo() override;

private:
    Tform_esmaecer_fundo();
    static Tform_esmaecer_fundo *s_instancia;
    int m_exibicoes = 0;
};

} // namespace ui
