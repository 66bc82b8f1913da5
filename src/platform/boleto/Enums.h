// The enumerations of the bank-slip component, with the names the settings store as text.
#pragma once

#include <QString>
#include <QStringList>

namespace boleto {

// Collection types in the order the settings screen offers them; the stored text is the name.
enum class TipoCobranca {
    cobNenhum, cobBancoDoBrasil, cobSantander, cobCaixaEconomica, cobCaixaSicob, cobBradesco, cobItau,
    cobBancoMercantil, cobSicred, cobBancoob, cobBanrisul, cobBanestes, cobHSBC, cobBancoDoNordeste, cobBRB,
    cobBicBanco, cobBradescoSICOOB, cobBancoSafra, cobSafraBradesco, cobBancoCECRED, cobBancoDaAmazonia,
    cobBancoDoBrasilSICOOB, cobUniprime, cobUnicredRS, cobBanese, cobCrediSIS, cobUnicredES, cobBancoCresolSCRS,
    cobCitiBank, cobBancoABCBrasil, cobDaycoval, cobUniprimeNortePR, cobBancoPine, cobBancoPineBradesco,
    cobUnicredSC, cobBancoAlfa, cobBancoDoBrasilAPI, cobBancoDoBrasilWS, cobBancoCresol, cobMoneyPlus, cobBancoC6,
    cobBancoRendimento, cobBancoInter, cobBancoSofisaSantander, cobBS2, cobPenseBankAPI, cobBTGPactual,
    cobBancoOriginal, cobBancoVotorantim, cobBancoPefisa, cobBancoFibra, cobBancoSofisaItau,
    cobBancoIndustrialBrasil, cobBancoAthenaBradesco, cobBancoQITechSCD, cobBancoUY3, cobBancoBocomBBM,
    cobBancoSicoob, cobBancoSisprime, cobBancoAilos, cobBancoCora, cobBancoSulcredi
};

// Every name, in enumeration order (62 names).
const QStringList &nomesTipoCobranca();
QString nomeTipoCobranca(TipoCobranca tipo);
// The value whose name is `nome` (exact, as stored); base::Error "Tipo de cobrança inválido: <nome>"
// for any other text, so a stored value never silently becomes another bank.
TipoCobranca tipoCobrancaPorNome(const QString &nome);

enum class LayoutRemessa { c240, c400 };
enum class TipoPessoa { pFisica, pJuridica, pOutras };
enum class Aceite { atSim, atNao };
enum class CodigoMoraJuros { cjValorDia, cjTaxaMensal, cjIsento };

// Occurrences of a title, to the bank (remittance) and from it (return). The numeric values are
// what the return processing stores and later compares, so they are fixed here and never reused.
enum class TipoOcorrencia : int {
    toRemessaRegistrar = 0,
    toRemessaBaixar = 1,
    toRemessaConcederAbatimento = 3,
    toRemessaCancelarAbatimento = 4,
    toRemessaAlterarVencimento = 6,
    toRemessaProtestar = 9,
    toRemessaSustarProtesto = 11,
    toRemessaBaixaporPagtoDiretoCedente = 40,
    toRetornoBaixadoInstAgencia = 118,
    toRetornoBaixadoViaArquivo = 120,
    toRetornoBaixaSimples = 127,
    toRetornoBaixaRejeitada = 130,
    toRetornoAbatimentoConcedido = 131,
    toRetornoAbatimentoCancelado = 132,
    toRetornoVencimentoAlterado = 160,
    toRetornoDebitoTarifas = 173,
    toRetornoInstrucaoRejeitada = 180,
    toRetornoAlteracaoDadosRejeitados = 181,
    toRetornoConfirmacaoAlteracaoOutrosDados = 183,
    toRetornoEncaminhadoACartorio = 190,
    toRetornoProtestado = 195,
    toRetornoRecebimentoInstrucaoProtestar = 197,
    toRetornoRecebimentoInstrucaoSustarProtesto = 198,
    toRetornoRetiradoDeCartorio = 200,
    toRetornoLiquidado = 205,
    toRetornoLiquidadoAposBaixaOuNaoRegistro = 206,
    toRetornoLiquidadoEmCartorio = 207,
    toRetornoLiquidadoParcialmente = 208,
    toRetornoTituloEmSer = 220,
    toRetornoTransferenciaCarteira = 230,
    toRetornoOcorrenciasDoSacado = 240,
    toRetornoRegistroConfirmado = 246,
    toRetornoRegistroRecusado = 247,
    // A code the bank's table does not have: the title is kept and the code reported.
    toRetornoOcorrenciaDesconhecida = 299,
};

} // namespace boleto
