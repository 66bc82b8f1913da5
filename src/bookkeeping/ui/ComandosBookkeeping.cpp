// Which screen each fiscal-file menu item opens: the two SPED generation dialogs, modally.
#include "bookkeeping/ui/ComandosBookkeeping.h"

#include "bookkeeping/DadosSped.h"
#include "bookkeeping/ui/ComandosRelatorios.h"
#include "bookkeeping/ui/SpedSPForm.h"
#include "bookkeeping/ui/SpedSfForm.h"

#include "core/Dados.h"

#include <memory>

namespace bookkeepingui {

namespace {

// The program's staging module, or one of the screen's own where the program made none.
template <typename Janela>
void abre(core::TDados &dados, ui::Telas &telas)
{
    std::unique_ptr<bookkeeping::TDadosSped> proprio;
    bookkeeping::TDadosSped *sped = bookkeeping::DadosSped;
    if (!sped) {
        proprio = std::make_unique<bookkeeping::TDadosSped>(dados.Conexao, dados.sessao());
        sped = proprio.get();
    }
    Janela::executa(dados, *sped, telas);
}

} // namespace

void registraComandos(ui::TabelaComandos &tabela, core::TDados &dados)
{
    tabela.registra(QStringLiteral("MnSpedFiscal"), ui::Abertura::Modal, {},
                    [&dados](ui::Telas &t) { abre<SpedSfForm>(dados, t); });
    tabela.registra(QStringLiteral("MnSpedContribuicoes"), ui::Abertura::Modal, {},
                    [&dados](ui::Telas &t) { abre<SpedSPForm>(dados, t); });
    registraRelatorios(tabela, dados);
}

} // namespace bookkeepingui
