// The splash window's logic.
#include "core/Splash.h"

#include "core/Dados.h"
#include "core/ImagemAbertura.h"

#include "platform/dialogs/Dialogs.h"

namespace core {

// Shows the opening picture until Timer1 falls due, then raises `fechar` for the window to act on.
// FormShow starts the interval and loads the picture, and a double click may replace the picture.
void TfrmSplash::FormShow()
{
    Timer1.liga();
    CarregaImagem();
}

void TfrmSplash::CarregaImagem()
{
    imagem = core::imagemAbertura(m_dados);
}

bool TfrmSplash::Image1DblClick()
{
    db::Query &config = m_dados.qryParametro;
    if (!config.active())
        config.open();
    if (!config.isEmpty() && config.fieldByName(QStringLiteral("BLOQUEAR_PERSONALIZACAO")).asString() == QLatin1String("S"))
        return false;
    // Stopped while the choice is open, so that the splash cannot fall due behind it.
    Timer1.desliga();
    try {
        if (core::escolheImagemAbertura(m_dados))
            CarregaImagem();
    } catch (const base::Error &e) {
        ui::dialogs().error(e.message());
    }
    Timer1.liga(); // a full interval again, chosen or not
    return true;
}

void TfrmSplash::Timer1Timer()
{
    if (Timer1.venceu()) {
        Timer1.desliga();
        fechar = true;
    }
}

} // namespace core
