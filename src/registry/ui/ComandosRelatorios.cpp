// The main window's listings as commands without a screen of their own: each opens its preview.
#include "registry/ui/ComandosRegistry.h"

#include "registry/RelatoriosEstoque.h"

namespace registryui {

void registraRelatorios(ui::TabelaComandos &tabela, core::TDados &dados)
{
    for (const QString &item : registry::RelatoriosEstoque::itens()) {
        // Only the restriction list records its key; the stock listings leave the previous one.
        const QString chave = item == QLatin1String("MnListaSPCCCF") ? item : QString();
        tabela.registra(item, ui::Abertura::Comando, chave, [&dados, item](ui::Telas &) {
            registry::RelatoriosEstoque relatorios(dados);
            relatorios.imprime(item);
        });
    }
}

} // namespace registryui
