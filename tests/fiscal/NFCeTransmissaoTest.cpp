// Sending stored receipts to the local tax authority and storing each answer by the one answer
// table: authorised (100, 150) with the fiscal stock moved, denied, voided, duplicates queried and
// never resent, other codes told and the row left alone, a missing IBPT row stopping everything,
// send-all from the current row on, and offline receipts sent exactly as issued.
#include "NFCeFixture.h"

#include "documents/nfe/NotasFiscais.h"
#include "support/Artifacts.h"
#include "support/SimuladorSefazXml.h"

using namespace fiscaltest;
using Kind = testsupport::ScriptedDialogs::Kind;
namespace sx = testsupport::sefaz;

namespace {

class TransmiteNFCe : public NFCeTeste {
protected:
    void SetUp() override
    {
        NFCeTeste::SetUp();
        produto(1);
    }
    // F5 on the receipt, one row only, and the box that tells the outcome.
    void transmite(int codigo, const QString &situacao, testsupport::ScriptedDialogs::Kind aviso,
                   const QString &texto)
    {
        posiciona(codigo, situacao);
        dialogos->expectQuestion(false, u"Deseja Enviar Todos?"_s);
        dialogos->expect(aviso, {}, texto);
        tela->Transmitir();
    }
    QString fiscal(int produto) { return coluna(u"PRODUTO"_s, u"QTD_FISCAL"_s, produto); }
    // The stored XML valid as an authorised (or denied) document and its signature holding.
    void confereXml(int codigo, const QString &artefato)
    {
        const QString arquivo = gravaTemporario(artefato, coluna(u"NFCE_MASTER"_s, u"XML"_s, codigo));
        testsupport::guardaArquivoArtefato(u"fiscal-nfce/"_s + artefato, arquivo);
        EXPECT_EQ(erroDeSchema(arquivo, u"nfe-pl010/procNFe_v4.00.xsd"_s).toStdString(), std::string());
        EXPECT_EQ(erroDeAssinatura(arquivo, u"infNFe"_s).toStdString(), std::string());
    }
};

TEST_F(TransmiteNFCe, Autorizada100GravaTEBaixaOEstoqueFiscal)
{
    const int r = recibo(101, u"G"_s, {{1, u"2"_s, u"10.00"_s}});
    transmite(r, u"G"_s, Kind::Information, u"NFCe transmitido com sucesso!"_s);

    const QStringList linha = linhaPorIsql(u"NFCE_MASTER"_s, r).split(u'|');
    ASSERT_EQ(linha.size(), 3);
    EXPECT_EQ(linha[0], u"T"_s);
    EXPECT_EQ(linha[1], sefaz->protocolo(linha[2]));
    EXPECT_EQ(linha[2].size(), 44);
    EXPECT_EQ(coluna(u"NFCE_MASTER"_s, u"FLAG"_s, r), u"N"_s);
    EXPECT_EQ(coluna(u"NFCE_MASTER"_s, u"ABERTO"_s, r), u"N"_s);
    EXPECT_EQ(fiscal(1).toDouble(), 8.0);
    confereXml(r, u"autorizada-100-nfce.xml"_s);
    EXPECT_EQ(arquivos(linha[2] + u"-nfe.xml"_s).size(), 1) << "the authorised file is kept";
}

TEST_F(TransmiteNFCe, TabelaDeRespostas)
{
    struct Caso {
        const char *cStat;
        const char *motivo;
        const char *situacao; // stored; empty: the row is left as it was
        bool estoque;         // the fiscal stock leaves
        testsupport::ScriptedDialogs::Kind aviso;
        const char *texto;
    };
    using K = testsupport::ScriptedDialogs::Kind;
    const Caso casos[] = {
        {"150", "Autorizado o uso da NF-e, autorizacao concedida fora de prazo", "T", true, K::Information, "NFCe transmitido com sucesso!"},
        {"110", "Uso Denegado", "X", false, K::Information, "Retorno:110 - Uso Denegado"},
        {"301", "Uso Denegado: Irregularidade fiscal do emitente", "X", false, K::Information, "Retorno:301"},
        {"302", "Uso Denegado: Irregularidade fiscal do destinatario", "X", false, K::Information, "Retorno:302"},
        {"303", "Uso Denegado: Destinatario nao habilitado a operar na UF", "X", false, K::Information, "Retorno:303"},
        {"206", "Rejeicao: NF-e ja esta inutilizada na Base de dados da SEFAZ", "I", false, K::Information, "Retorno:206"},
        {"563", "Rejeicao: Ja existe pedido de Inutilizacao com a mesma faixa", "", false, K::Warning, "Retorno:563"},
        {"225", "Rejeicao: Falha no Schema XML da NFe", "", false, K::Warning, "Retorno:225"},
    };
    int numero = 200;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.cStat);
        autorizacaoResponde(QLatin1String(c.cStat), QLatin1String(c.motivo));
        const QString antes = fiscal(1);
        const int r = recibo(++numero, u"G"_s, {{1, u"1"_s, u"10.00"_s}});
        transmite(r, u"G"_s, c.aviso, QLatin1String(c.texto));
        const QString situacao = QLatin1String(c.situacao);
        EXPECT_EQ(coluna(u"NFCE_MASTER"_s, u"SITUACAO"_s, r).trimmed(), situacao.isEmpty() ? u"G"_s : situacao);
        EXPECT_EQ(fiscal(1).toDouble(), antes.toDouble() - (c.estoque ? 1 : 0));
        if (situacao == u"T"_s || situacao == u"X"_s) {
            EXPECT_FALSE(coluna(u"NFCE_MASTER"_s, u"PROTOCOLO"_s, r).isEmpty());
            confereXml(r, u"resposta-"_s + QLatin1String(c.cStat) + u"-nfce.xml"_s);
        }
        if (situacao.isEmpty()) {
            EXPECT_TRUE(coluna(u"NFCE_MASTER"_s, u"CHAVE"_s, r).isEmpty());
            EXPECT_TRUE(coluna(u"NFCE_MASTER"_s, u"XML"_s, r).isEmpty());
        }
    }
    // Each case's batch and the authority's answer to it, valid against their schemas.
    EXPECT_EQ(confereTrafego(), 2 * int(std::size(casos)));
}

TEST_F(TransmiteNFCe, Duplicidade204ConsultadaEAutorizadaGravaT)
{
    const int r = recibo(301, u"G"_s, {{1, u"1"_s, u"10.00"_s}});
    // The authority authorises it but its answer never arrives: nothing is stored.
    sefaz->setFalha(testsupport::SimuladorSefaz::Falha::PerderResposta);
    transmite(r, u"G"_s, Kind::Warning, u"Retorno:"_s);
    EXPECT_EQ(coluna(u"NFCE_MASTER"_s, u"SITUACAO"_s, r).trimmed(), u"G"_s);
    sefaz->setFalha(testsupport::SimuladorSefaz::Falha::Nenhuma);

    // Sent again: 204, the protocol of the same key is queried and the receipt is authorised.
    transmite(r, u"G"_s, Kind::Information, u"Retorno:204"_s);
    const QStringList linha = linhaPorIsql(u"NFCE_MASTER"_s, r).split(u'|');
    ASSERT_EQ(linha.size(), 3);
    EXPECT_EQ(linha[0], u"T"_s);
    EXPECT_EQ(linha[1], sefaz->protocolo(linha[2]));
    EXPECT_EQ(fiscal(1).toDouble(), 9.0);
    confereXml(r, u"duplicidade-204-nfce.xml"_s);
    // Two batches, the answer to the second and the protocol query with its answer.
    EXPECT_EQ(confereTrafego(), 5);
}

TEST_F(TransmiteNFCe, Duplicidade539GuardaAChaveDaSefazSemEditarOXml)
{
    const int a = recibo(401, u"G"_s, {{1, u"1"_s, u"10.00"_s}});
    transmite(a, u"G"_s, Kind::Information, u"NFCe transmitido com sucesso!"_s);
    const QString chaveA = coluna(u"NFCE_MASTER"_s, u"CHAVE"_s, a);

    // Another receipt of the same number and series under another numeric code: another key.
    const int b = recibo(401, u"D"_s, {{1, u"1"_s, u"10.00"_s}});
    executa(u"update NFCE_MASTER set CNF = '52718364' where CODIGO = :C"_s, {{u"C"_s, b}});
    transmite(b, u"D"_s, Kind::Information, u"Retorno:539"_s);
    EXPECT_EQ(linhaPorIsql(u"NFCE_MASTER"_s, b), u"T|"_s + sefaz->protocolo(chaveA) + u'|' + chaveA);
    EXPECT_TRUE(coluna(u"NFCE_MASTER"_s, u"XML"_s, b).isEmpty()) << "no document of another key is written in";
}

TEST_F(TransmiteNFCe, Duplicidade539NaoAutorizadaFicaDComAChaveDaResposta)
{
    const QString outra = u"35260334128745000152650010000005011407182590"_s;
    autorizacaoResponde(u"539"_s,
                        u"Rejeição: Duplicidade de NF-e com diferença na Chave de Acesso [chNFe:"_s + outra +
                            u"][nProt:135260000000001][dhAut:2026-03-04T10:11:12-03:00]"_s);
    const int r = recibo(501, u"G"_s, {{1, u"1"_s, u"10.00"_s}});
    transmite(r, u"G"_s, Kind::Information, u"Retorno:539"_s);
    EXPECT_EQ(coluna(u"NFCE_MASTER"_s, u"SITUACAO"_s, r).trimmed(), u"D"_s);
    EXPECT_EQ(coluna(u"NFCE_MASTER"_s, u"CHAVE"_s, r), outra);
    EXPECT_EQ(fiscal(1).toDouble(), 10.0);
}

TEST_F(TransmiteNFCe, NcmSemIbptParaTudoSemMudarNada)
{
    produto(2, u"NCM = '99999999', DESCRICAO = 'SEM TABELA'"_s);
    const int r = recibo(601, u"G"_s, {{1, u"1"_s, u"10.00"_s}, {2, u"1"_s, u"5.00"_s}});
    posiciona(r, u"G"_s);
    dialogos->expectQuestion(false, u"Deseja Enviar Todos?"_s);
    try {
        tela->Transmitir();
        ADD_FAILURE() << "sent without the IBPT row";
    } catch (const base::Error &e) {
        EXPECT_EQ(e.message(), u"NCM do produto \"2\" - \"SEM TABELA\" Não foi encontrado!"_s);
    }
    EXPECT_EQ(coluna(u"NFCE_MASTER"_s, u"SITUACAO"_s, r).trimmed(), u"G"_s);
    // Nothing of the re-taxing stays: the first item keeps the rates the sale gave it.
    EXPECT_TRUE(valor(u"select ALIQ_ICMS from NFCE_DETALHE where FKVENDA = :C and ID_PRODUTO = 1"_s, {{u"C"_s, r}}).isNull());
    EXPECT_EQ(sefaz->requisicoesAtendidas(), 0);
}

TEST_F(TransmiteNFCe, EnviarTodosComecaNaLinhaAtual)
{
    const int r1 = recibo(701, u"G"_s, {{1, u"1"_s, u"1.00"_s}});
    const int r2 = recibo(702, u"G"_s, {{1, u"1"_s, u"1.00"_s}});
    const int r3 = recibo(703, u"G"_s, {{1, u"1"_s, u"1.00"_s}});
    tela->idx = 1; // by series and number, ascending
    posiciona(r2, u"G"_s);
    dialogos->expectQuestion(true, u"Deseja Enviar Todos?"_s);
    tela->Transmitir();
    EXPECT_EQ(coluna(u"NFCE_MASTER"_s, u"SITUACAO"_s, r1).trimmed(), u"G"_s);
    EXPECT_EQ(coluna(u"NFCE_MASTER"_s, u"SITUACAO"_s, r2).trimmed(), u"T"_s);
    EXPECT_EQ(coluna(u"NFCE_MASTER"_s, u"SITUACAO"_s, r3).trimmed(), u"T"_s);
}

TEST_F(TransmiteNFCe, OffLineVaiComoFoiEmitida)
{
    // The sale closing issued it offline: printed with its key and QR code, signed and stored.
    const int r = recibo(901, u"O"_s, {{1, u"1"_s, u"10.00"_s}});
    preenche(r, u"O"_s);
    nfe::NotaFiscal &n = nfe->DAZuNFe.NotasFiscais()[0];
    n.NFe().Ide.tpEmis = dfe::teOffLine;
    n.NFe().Ide.dhCont = n.NFe().Ide.dEmi;
    n.NFe().Ide.xJust = u"SEM COMUNICACAO COM A SEFAZ NO MOMENTO DA VENDA"_s;
    n.GerarXML();
    n.Assinar();
    const QString emitida = n.XML();
    executa(u"update NFCE_MASTER set XML = :X where CODIGO = :C"_s, {{u"X"_s, emitida}, {u"C"_s, r}});
    const QString chave = n.NFe().infNFe.ID.mid(3);

    relogio.advance(2 * 3600 * 1000); // sent two hours later
    transmite(r, u"O"_s, Kind::Information, u"NFCe transmitido com sucesso!"_s);
    EXPECT_EQ(linhaPorIsql(u"NFCE_MASTER"_s, r), u"T|"_s + sefaz->protocolo(chave) + u'|' + chave);
    const QByteArray guardado = coluna(u"NFCE_MASTER"_s, u"XML"_s, r).toUtf8();
    EXPECT_EQ(sx::valor(guardado, u"tpEmis"_s), u"9"_s);
    EXPECT_EQ(sx::valor(guardado, u"dhEmi"_s), sx::valor(emitida.toUtf8(), u"dhEmi"_s));
    EXPECT_EQ(sx::valor(guardado, u"DigestValue"_s), sx::valor(emitida.toUtf8(), u"DigestValue"_s));
    confereXml(r, u"offline-nfce.xml"_s);
}

TEST_F(TransmiteNFCe, RegrasDeNegocioRecusadasNaoEnviamNada)
{
    // An interstate CFOP on a consumer receipt: the authority would refuse it (725).
    produto(2, u"CFOP = '6102'"_s);
    const int r = recibo(950, u"G"_s, {{2, u"1"_s, u"10.00"_s}});
    transmite(r, u"G"_s, Kind::Warning, u"Erros encontrados\r"_s);
    EXPECT_TRUE(dialogos->texts().last().contains(u"725-Rejeição: NFC-e com CFOP inválido"_s));
    EXPECT_TRUE(dialogos->texts().last().contains(u"Tempo: "_s));
    EXPECT_EQ(coluna(u"NFCE_MASTER"_s, u"SITUACAO"_s, r).trimmed(), u"G"_s);
    EXPECT_EQ(sefaz->requisicoesAtendidas(), 0);
}

TEST_F(TransmiteNFCe, TransmitidoOuCanceladoNaoFazNada)
{
    for (const QString &situacao : {u"T"_s, u"C"_s}) {
        const int r = recibo(800, situacao, {{1, u"1"_s, u"1.00"_s}});
        posiciona(r, situacao);
        tela->Transmitir();
        EXPECT_EQ(coluna(u"NFCE_MASTER"_s, u"SITUACAO"_s, r).trimmed(), situacao);
    }
    EXPECT_EQ(sefaz->requisicoesAtendidas(), 0);
}

} // namespace
