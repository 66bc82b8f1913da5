// TfrmSplash's logic: the opening picture, the three-second close and the picture choice that a
// double click offers unless CONFIG.BLOQUEAR_PERSONALIZACAO is 'S'.
#pragma once

#include "core/Temporizador.h"

#include <QString>

namespace core {

class TDados;

class TfrmSplash {
public:
    explicit TfrmSplash(TDados &dados) : m_dados(dados) {}

    Temporizador Timer1{3000}; // enabled from the start; closes the window when it falls due
    QString imagem;            // the picture file to show; "" for the built-in one
    bool fechar = false;       // the window closes

    void FormShow();
    void CarregaImagem();
    // The picture choice; false (nothing done, timer untouched) when personalisation is blocked.
    bool Image1DblClick();
    // Polled by the window: closes once the timer has fallen due.
    void Timer1Timer();

private:
    TDados &m_dados;
};

} // namespace core
