// The collection types' names, as the settings store them.
#include "platform/boleto/Enums.h"

#include "platform/base/Error.h"

namespace boleto {

const QStringList &nomesTipoCobranca()
{
    // Built on first use and shared afterwards. A name's index is its TipoCobranca value:
    // "cobBradesco" stands at 5, as in the enumeration. A new type must go to the same place in
    // both lists, or the names after it would mean other banks.
    static const QStringList nomes{
        "cobNenhum", "cobBancoDoBrasil", "cobSantander", "cobCaixaEconomica", "cobCaixaSicob", "cobBradesco",
        "cobItau", "cobBancoMercantil", "cobSicred", "cobBancoob", "cobBanrisul", "cobBanestes", "cobHSBC",
        "cobBancoDoNordeste", "cobBRB", "cobBicBanco", "cobBradescoSICOOB", "cobBancoSafra",
        "cobSafraBradesco", "cobBancoCECRED", "cobBancoDaAmazonia", "cobBancoDoBrasilSICOOB", "cobUniprime",
        "cobUnicredRS", "cobBanese", "cobCrediSIS", "cobUnicredES", "cobBancoCresolSCRS", "cobCitiBank",
        "cobBancoABCBrasil", "cobDaycoval", "cobUniprimeNortePR", "cobBancoPine", "cobBancoPineBradesco",
        "cobUnicredSC", "cobBancoAlfa", "cobBancoDoBrasilAPI", "cobBancoDoBrasilWS", "cobBancoCresol",
        "cobMoneyPlus", "cobBancoC6", "cobBancoRendimento", "cobBancoInter", "cobBancoSofisaSantander",
        "cobBS2", "cobPenseBankAPI", "cobBTGPactual", "cobBancoOriginal", "cobBancoVotorantim",
        "cobBancoPefisa", "cobBancoFibra", "cobBancoSofisaItau", "cobBancoIndustrialBrasil",
        "cobBancoAthenaBradesco", "cobBancoQITechSCD", "cobBancoUY3", "cobBancoBocomBBM", "cobBancoSicoob",
        "cobBancoSisprime", "cobBancoAilos", "cobBancoCora", "cobBancoSulcredi"};
    return nomes;
}

QString nomeTipoCobranca(TipoCobranca tipo)
{
    // value() gives an empty string for a number outside the list instead of failing.
    return nomesTipoCobranca().value(int(tipo));
}

TipoCobranca tipoCobrancaPorNome(const QString &nome)
{
    // Blanks around the name are dropped, but case counts: " cobItau " gives 6, "cobitau" is
    // refused.
    const qsizetype i = nomesTipoCobranca().indexOf(nome.trimmed());
    if (i < 0)
        throw base::Error(QStringLiteral("Tipo de cobrança inválido: %1").arg(nome));
    // The cast holds because indexOf returned a place in the list, and places equal enumeration
    // values.
    return TipoCobranca(i);
}

} // namespace boleto
