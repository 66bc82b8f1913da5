// The consumer receipt of a concluded sale: GravaNFCe's numbering, tax columns and IBPT
// estimates; the document filled from the rows; F4 against the local tax authority (authorised,
// timed out into contingency, rejected, denied, requested twice); F3; and the CF-e on the SAT
// device simulator (issued, refused, extract that fails to print).
#include "NFCeVendaFixture.h"

#include "core/DMEstoque.h"
#include "core/DMImpressao.h"
#include "terminal/TEF.h"
#include "documents/model/UtilNFe.h"
#include "documents/nfe/NotasFiscais.h"
#include "documents/nfe/WebServicesNFe.h"

#include "platform/base/Error.h"
#include "platform/base/Paths.h"
#include "support/ScriptedDialogs.h"
#include "support/SimuladorSat.h"
#include "support/SimuladorTef.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace checkouttest {
namespace {

using base::Currency;
using testsupport::SimuladorSefaz;

QString semBrancos(QString t)
{
    t.remove(QRegularExpression(QStringLiteral("\\s")));
    return t;
}

class NFCeVenda : public NFCeVendaTest {
protected:
    // F10 of the closing with these payments (kind code, value), the terminal's default action
    // being the online issue.
    void conclui(int venda, const QList<std::pair<int, const char *>> &pagamentos)
    {
        terminalFlag("FLAG", "N");
        checkout::TfrmFechaVenda &t = abre(venda);
        for (const auto &[forma, valor] : pagamentos)
            paga(forma, valor);
        t.btnConcluirClick();
    }
    QString linhaNFCe(const char *coluna, int venda) { return nfce(coluna, venda); }
    QString vendaSituacao(int venda) { return situacao(venda).trimmed(); }
    // The closing of `venda` concluded (cash) and its receipt built and authorised once from outside
    // this flow, as the NFC-e screens would; the key the authority holds.
    QString autorizadaDeFora(checkout::TfrmFechaVenda &t, int venda)
    {
        paga(Dinheiro, "45.00");
        t.btnConcluirClick();
        t.GravaNFCe();
        nfe->ConfiguraNFe(QStringLiteral("NFCe"));
        nfe->DAZuNFe.NotasFiscais().Clear();
        t.TipoEmissao = QStringLiteral("ON");
        t.PreencheNFCe(linhaNFCe("NUMERO", venda));
        EXPECT_TRUE(nfe->DAZuNFe.Enviar(QStringLiteral("1"), false, true, false));
        const QString chave = nfe->DAZuNFe.NotasFiscais()[0].NFe().infNFe.ID.mid(3);
        EXPECT_FALSE(sefaz->protocolo(chave).isEmpty());
        nfe->DAZuNFe.NotasFiscais().Clear();
        return chave;
    }
    // The authority's authorisation service answering every receipt with this protocol answer
    // (its code and reason, the reason made from the key sent).
    void autorizacaoResponde(const QByteArray &cStat, const std::function<QByteArray(const QString &chave)> &motivo)
    {
        SimuladorSefaz::Servico servico;
        servico.nome = QStringLiteral("NFeAutorizacao4");
        servico.operacao = QStringLiteral("nfeAutorizacaoLote");
        servico.schema = QStringLiteral("nfe-pl010/enviNFe_v4.00.xsd");
        SimuladorSefaz *s = sefaz.get();
        servico.atende = [s, cStat, motivo](const QByteArray &mensagem) {
            const QString chave =
                QRegularExpression(QStringLiteral("Id=\"NFe(\\d{44})\"")).match(QString::fromUtf8(mensagem)).captured(1);
            const QByteArray cabecalho = "<tpAmb>2</tpAmb><verAplic>SIMULADOR_NFE_4.00</verAplic>";
            return QByteArray("<retEnviNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">") + cabecalho +
                   "<cStat>104</cStat><xMotivo>Lote processado</xMotivo><cUF>35</cUF><dhRecbto>" + s->dataHora().toUtf8() +
                   "</dhRecbto><protNFe versao=\"4.00\"><infProt>" + cabecalho + "<chNFe>" + chave.toUtf8() + "</chNFe><dhRecbto>" +
                   s->dataHora().toUtf8() + "</dhRecbto><cStat>" + cStat + "</cStat><xMotivo>" + motivo(chave) +
                   "</xMotivo></infProt></protNFe></retEnviNFe>";
        };
        sefaz->registraServico(servico);
    }
    QString detalhe(const char *coluna, int venda, int item = 1)
    {
        return valorDe(QStringLiteral("select d.%1 from NFCE_DETALHE d join NFCE_MASTER m on m.CODIGO = d.FKVENDA where "
                                      "m.FK_VENDA = :V and d.ITEM = :I")
                           .arg(QLatin1String(coluna)),
                       {{"V", venda}, {"I", item}})
            .trimmed();
    }
};

// --- The receipt keys of the finish page ---

// A shop that issues a consumer receipt is told, when the closing opens, that this terminal hides
// both keys that issue it; a terminal that shows one of them, a cashless desk and a shop without
// receipts hear nothing.
TEST_F(NFCeVenda, ClosingOpens_TerminalHidingBothReceiptKeysIsToldWhereToShowThem)
{
    const int venda = vendaConsumidor(70, {{21, "1", "45.00"}});
    struct Caso {
        const char *nome, *tipo, *f3, *f4;
        bool caixa, avisa;
    };
    for (const Caso &c : {Caso{"NFC-e, both hidden", "N", "N", "N", true, true},
                          Caso{"SAT, both unset", "S", "", "", true, true},
                          Caso{"MF-e, both hidden", "M", "N", "N", true, true},
                          Caso{"NFC-e, F4 shown", "N", "N", "S", true, false},
                          Caso{"NFC-e, F3 shown", "N", "S", "N", true, false},
                          Caso{"no receipt", "", "N", "N", true, false},
                          Caso{"not a cash desk", "N", "N", "N", false, false}}) {
        SCOPED_TRACE(c.nome);
        executa("update VENDAS_PARAMETROS set TIPO_APLICATIVO = :T where EMPRESA = 1", {{"T", QString::fromLatin1(c.tipo)}});
        terminalFlag("EXIBE_F3", QString::fromLatin1(c.f3));
        terminalFlag("EXIBE_F4", QString::fromLatin1(c.f4));
        dados->TerminalCaixa = c.caixa;
        if (c.avisa)
            dialogos->expectWarning(checkout::TfrmFechaVenda::kTeclasDoCupomOcultas);
        abre(venda);
        EXPECT_EQ(dialogos->pending(), 0);
    }
    EXPECT_TRUE(checkout::TfrmFechaVenda::kTeclasDoCupomOcultas.contains(QStringLiteral("\"Botão F3 - Contingência (NFCe)\"")));
    EXPECT_TRUE(checkout::TfrmFechaVenda::kTeclasDoCupomOcultas.contains(QStringLiteral("Configurações > Terminais")));
}

// --- GravaNFCe ---

TEST_F(NFCeVenda, GravaNFCe_NumberingByTerminalSeriesAndInitialNumber)
{
    terminalFlag("NUMERACAO_INICIAL", 500);
    // A series without rows starts at the initial number itself, the next sale follows it.
    vendaConsumidor(31, {{21, "1", "10.00"}});
    vendaConsumidor(32, {{21, "1", "10.00"}});
    abre(31).GravaNFCe();
    abre(32).GravaNFCe();
    EXPECT_EQ(linhaNFCe("NUMERO", 31), QStringLiteral("500"));
    EXPECT_EQ(linhaNFCe("NUMERO", 32), QStringLiteral("501"));
    EXPECT_EQ(linhaNFCe("SERIE", 31), QStringLiteral("1"));
    EXPECT_EQ(linhaNFCe("MODELO", 31), QStringLiteral("65"));
    EXPECT_EQ(linhaNFCe("SITUACAO", 31), QStringLiteral("O"));
    EXPECT_EQ(linhaNFCe("CNF", 31).size(), 8);
    // The number of a sale's row is drawn once: building the rows again keeps it.
    abre(31).GravaNFCe();
    EXPECT_EQ(linhaNFCe("NUMERO", 31), QStringLiteral("500"));
    EXPECT_EQ(linhas("select count(*) from NFCE_MASTER where FK_VENDA = 31"), 1);

    // USAR_NUMERO_INICIAL: this sale takes the initial number and the flag turns off.
    terminalFlag("SERIE", "7");
    terminalFlag("NUMERACAO_INICIAL", 900);
    terminalFlag("USAR_NUMERO_INICIAL", "S");
    vendaConsumidor(33, {{21, "1", "10.00"}});
    vendaConsumidor(34, {{21, "1", "10.00"}});
    abre(33).GravaNFCe();
    EXPECT_EQ(linhaNFCe("NUMERO", 33), QStringLiteral("900"));
    EXPECT_EQ(valorDe("select USAR_NUMERO_INICIAL from VENDAS_TERMINAIS where NOME = :N", {{"N", core::TDados::Getcomputer()}}),
              QStringLiteral("N"));
    abre(34).GravaNFCe();
    EXPECT_EQ(linhaNFCe("NUMERO", 34), QStringLiteral("901"));
    // Each number is claimed once per company, model and series.
    EXPECT_EQ(linhas("select count(*) from NFCE_NUMERACAO where SERIE = '7' and NUMERO in (900, 901)"), 2);
}

TEST_F(NFCeVenda, GravaNFCe_ANumberClaimedByAnotherTerminalIsSkipped)
{
    // Another terminal's claim of number 1 of the series counts, even where this one sees no row
    // of that number: it takes the next.
    std::unique_ptr<core::TDados> outro = outroTerminal();
    outro->Conexao.execSQL("insert into NFCE_NUMERACAO (FKEMPRESA, MODELO, SERIE, NUMERO) values (1, '65', '1', 1)");
    outro->Conexao.execSQL("insert into NFCE_MASTER (CODIGO, NUMERO, SERIE, MODELO, SITUACAO, FKEMPRESA) values (9000, 1, '1', '65', 'O', 1)");
    outro->Conexao.commit();
    executa("delete from NFCE_MASTER where CODIGO = 9000");
    vendaConsumidor(35, {{21, "1", "10.00"}});
    abre(35).GravaNFCe();
    EXPECT_EQ(linhaNFCe("NUMERO", 35), QStringLiteral("2"));
}

// Two terminals of one series closing sales at the same time never draw one number, and every
// sale keeps its receipt.
TEST_F(NFCeVenda, GravaNFCe_TwoTerminalsAtOnceNeverShareANumber)
{
    constexpr int kTerminais = 4, kPorTerminal = 10;
    for (int i = 0; i < kTerminais * kPorTerminal; ++i)
        vendaConsumidor(100 + i, {{21, "1", "10.00"}});
    std::vector<std::unique_ptr<core::TDados>> terminais;
    for (int t = 0; t < kTerminais; ++t) {
        terminais.push_back(outroTerminal());
        terminais.back()->idEmpresa = 1;
        terminais.back()->nometerminal = core::TDados::Getcomputer();
        terminais.back()->TerminalCaixa = true;
    }
    std::vector<QString> erros(kTerminais);
    std::vector<std::thread> fios;
    std::atomic<int> prontos{0};
    for (int t = 0; t < kTerminais; ++t) {
        fios.emplace_back([&, t] {
            try {
                // All terminals start together.
                ++prontos;
                while (prontos.load() < kTerminais)
                    std::this_thread::yield();
                for (int i = 0; i < kPorTerminal; ++i) {
                    checkout::TfrmFechaVenda tela(*terminais[size_t(t)]);
                    tela.abreVenda(100 + kTerminais * i + t);
                    tela.GravaNFCe();
                }
            } catch (const base::Error &e) {
                erros[size_t(t)] = e.message();
            }
        });
    }
    for (std::thread &f : fios)
        f.join();
    for (const QString &e : erros)
        EXPECT_EQ(e, QString());
    const int total = kTerminais * kPorTerminal;
    EXPECT_EQ(linhas("select count(*) from NFCE_MASTER where FK_VENDA >= 100"), total);
    EXPECT_EQ(linhas("select count(distinct NUMERO) from NFCE_MASTER where FK_VENDA >= 100"), total);
    EXPECT_EQ(linhas("select max(NUMERO) from NFCE_MASTER where FK_VENDA >= 100"), total);
}

TEST_F(NFCeVenda, GravaNFCe_TaxColumnsByRegimeReductionAndOrigin)
{
    // T = 100.00; a = 18%; PIS 1.65% and COFINS 7.6% on B = T - 18% = 82.00; IBPT 13.45 national,
    // 15.45 imported, 18.00 state, 2.00 municipal.
    const struct {
        const char *caso;
        int crt;
        const char *produto;
        double baseIcms, valorIcms, reducao, fed, imp;
    } casos[] = {
        {"normal", 3, "", 100, 18, 0, 13.45, 0},
        {"reducao 20", 3, "REDUCAO_BASE = 20", 80, 14.4, 20, 13.45, 0},
        {"simples", 1, "", 0, 0, 0, 13.45, 0},
        {"importado", 3, "CSTICMS = '100'", 100, 18, 0, 0, 15.45},
    };
    int venda = 40;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        empresaFlag("CRT", c.crt);
        tributa(21, QString::fromLatin1(c.produto));
        vendaConsumidor(++venda, {{21, "1", "100.00"}});
        abre(venda).GravaNFCe();
        const auto d = [&](const char *coluna) { return detalhe(coluna, venda).toDouble(); };
        EXPECT_DOUBLE_EQ(d("BASE_ICMS"), c.baseIcms);
        EXPECT_DOUBLE_EQ(d("VALOR_ICMS"), c.valorIcms);
        EXPECT_DOUBLE_EQ(d("P_REDUCAO_ICMS"), c.crt == 1 ? 0 : c.reducao);
        // The reduction the CST 20 filling reads is written for every regime.
        EXPECT_DOUBLE_EQ(d("REDUCAO_BASE"), c.reducao);
        EXPECT_DOUBLE_EQ(d("BASE_PIS_ICMS"), 82);
        EXPECT_DOUBLE_EQ(d("VALOR_PIS_ICMS"), 1.35);
        EXPECT_DOUBLE_EQ(d("BASE_COFINS_ICMS"), 82);
        EXPECT_DOUBLE_EQ(d("VALOR_COFINS_ICMS"), 6.23);
        EXPECT_DOUBLE_EQ(d("TRIB_FED"), c.fed);
        EXPECT_DOUBLE_EQ(d("TRIB_IMP"), c.imp);
        EXPECT_DOUBLE_EQ(d("TRIB_EST"), 18);
        EXPECT_DOUBLE_EQ(d("TRIB_MUN"), 2);
        EXPECT_DOUBLE_EQ(d("TOTAL"), 100);
        EXPECT_DOUBLE_EQ(linhaNFCe("BASEICMS", venda).toDouble(), c.baseIcms);
        EXPECT_DOUBLE_EQ(linhaNFCe("TOTALICMS", venda).toDouble(), c.valorIcms);
        EXPECT_DOUBLE_EQ(linhaNFCe("TOTAL", venda).toDouble(), 100);
        EXPECT_DOUBLE_EQ(linhaNFCe("TRIB_EST", venda).toDouble(), 18);
    }
}

TEST_F(NFCeVenda, GravaNFCe_SubstitutedItemKeepsItsQuantityAndPrice)
{
    empresaFlag("EXIBE_ESTOQUE_FISCAL", "S");
    vendaConsumidor(45, {{21, "3", "12.50"}});
    executa("update VENDAS_DETALHE set ID_PRODUTO_SIMILAR = 22 where FKVENDA = 45");
    abre(45).GravaNFCe();
    EXPECT_EQ(detalhe("ID_PRODUTO", 45), QStringLiteral("22"));
    EXPECT_DOUBLE_EQ(detalhe("QTD", 45).toDouble(), 3);
    EXPECT_DOUBLE_EQ(detalhe("PRECO", 45).toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(detalhe("VALOR_ITEM", 45).toDouble(), 37.5);
}

TEST_F(NFCeVenda, GravaNFCe_MissingIbptStopsWithTheProduct)
{
    executa("update PRODUTO set NCM = '99999999' where CODIGO = 22");
    vendaConsumidor(46, {{21, "1", "10.00"}, {22, "1", "3.50"}});
    checkout::TfrmFechaVenda &t = abre(46);
    try {
        t.GravaNFCe();
        FAIL() << "no IBPT row, no receipt";
    } catch (const base::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("NCM do produto \"22\" - \"CAFE TORRADO 250G\" Não foi encontrado!"));
    }
    // The items written before it stay.
    EXPECT_EQ(linhas("select count(*) from NFCE_DETALHE d join NFCE_MASTER m on m.CODIGO = d.FKVENDA where m.FK_VENDA = 46"), 1);
}

// --- PreencheNFCe ---

TEST_F(NFCeVenda, PreencheNFCe_OriginCsosnGtinAndPaymentsWithChange)
{
    // 75 paid with 50 in cash (change 5) and 30 by credit card.
    empresaFlag("CRT", 1);
    tributa(21, "ORIGEM = '7', CSOSN = '101'");
    tributa(22, "ORIGEM = '8', CODBARRA = '7891000315508'");
    vendaConsumidor(50, {{21, "1", "45.00"}, {22, "1", "30.00"}});
    checkout::TfrmFechaVenda &t = abre(50);
    paga(Dinheiro, "50");
    paga(Credito, "30");
    t.btnConcluirClick();
    ASSERT_EQ(t.pagina, checkout::TfrmFechaVenda::Pagina::Finaliza);
    t.GravaNFCe();
    nfe->ConfiguraNFe(QStringLiteral("NFCe"));
    nfe->DAZuNFe.NotasFiscais().Clear();
    t.TipoEmissao = QStringLiteral("ON");
    t.PreencheNFCe(linhaNFCe("NUMERO", 50));
    const docfiscal::TNFe &n = nfe->DAZuNFe.NotasFiscais()[0].NFe();
    ASSERT_EQ(n.Det.Count(), 2);
    EXPECT_EQ(n.Det[0].Imposto.ICMS.orig, dfe::TpcnOrigemMercadoria(7)) << "origin 7 stays 7";
    EXPECT_EQ(n.Det[1].Imposto.ICMS.orig, dfe::TpcnOrigemMercadoria(8)) << "origin 8 stays 8";
    EXPECT_EQ(n.Det[0].Imposto.ICMS.CSOSN, dfe::csosn102) << "101 is sent as 102";
    EXPECT_EQ(n.Det[0].Prod.cEAN, QStringLiteral("7891000315507"));
    EXPECT_EQ(n.Det[1].Prod.cEAN, QStringLiteral("SEM GTIN")) << "a wrong check digit is no GTIN";
    EXPECT_EQ(n.Ide.tpEmis, dfe::teNormal);
    ASSERT_EQ(n.pag.Count(), 2);
    Currency pago;
    for (int i = 0; i < n.pag.Count(); ++i) {
        pago += n.pag[i].vPag;
        if (n.pag[i].tPag == docfiscal::fpDinheiro)
            EXPECT_EQ(n.pag[i].vPag, Currency(50));
        else {
            EXPECT_EQ(n.pag[i].tPag, docfiscal::fpCartaoCredito);
            EXPECT_EQ(n.pag[i].vPag, Currency(30));
            EXPECT_TRUE(n.pag[i].cAut.isEmpty()) << "no TEF, no authorisation";
        }
    }
    EXPECT_EQ(n.pag.vTroco, Currency(5));
    EXPECT_EQ(pago - n.pag.vTroco, n.Total.ICMSTot.vNF);

    // In contingency: emission type 9 with its time and reason.
    nfe->DAZuNFe.NotasFiscais().Clear();
    t.TipoEmissao = QStringLiteral("OFF");
    t.PreencheNFCe(linhaNFCe("NUMERO", 50));
    const docfiscal::TNFe &c = nfe->DAZuNFe.NotasFiscais()[0].NFe();
    EXPECT_EQ(c.Ide.tpEmis, dfe::teOffLine);
    EXPECT_EQ(c.Ide.xJust, QStringLiteral("Problema de conexão Internet"));
    EXPECT_TRUE(c.Ide.dhCont.isValid());
}

// --- F4 against the local tax authority ---

TEST_F(NFCeVenda, F4_AuthorisedStoresTFinishesTheSaleMovesFiscalStockAndPrints)
{
    empresaFlag("EXIBE_ESTOQUE_FISCAL", "S");
    vendaConsumidor(60, {{21, "2", "45.00"}, {22, "1", "3.50"}});
    const int pedidos = sefaz->requisicoesAtendidas();
    // The conclusion asks twice with FLAG 'N' (before the PIX step and as the default action).
    conclui(60, {{Dinheiro, "93.50"}});
    EXPECT_EQ(linhaNFCe("SITUACAO", 60), QStringLiteral("T"));
    const QString chave = linhaNFCe("CHAVE", 60);
    EXPECT_EQ(chave.size(), 44);
    EXPECT_EQ(chave.mid(34, 1), QStringLiteral("1")) << "normal emission";
    EXPECT_EQ(linhaNFCe("PROTOCOLO", 60), sefaz->protocolo(chave));
    EXPECT_EQ(vendaSituacao(60), QStringLiteral("F"));
    EXPECT_EQ(valorDe("select FLAG_NFCE from VENDAS_MASTER where CODIGO = 60"), QStringLiteral("S"));
    EXPECT_EQ(valorDe("select NECF from VENDAS_MASTER where CODIGO = 60"), linhaNFCe("NUMERO", 60));
    EXPECT_EQ(valorDe("select QTD_FISCAL from PRODUTO where CODIGO = 21").toDouble(), 8.0);
    EXPECT_EQ(valorDe("select QTD_FISCAL from PRODUTO where CODIGO = 22").toDouble(), 9.0);
    EXPECT_TRUE(fv->vFinalizou);
    EXPECT_TRUE(fv->fechar);
    EXPECT_TRUE(semBrancos(QString::fromLatin1(impresso())).contains(chave)) << "the DANFE is printed with its key";
    EXPECT_EQ(confereXml(60, QStringLiteral("autorizada-nfce.xml"), QStringLiteral("nfe-pl010/procNFe_v4.00.xsd")), QString());
    // One send for the two requests.
    EXPECT_EQ(sefaz->requisicoesAtendidas() - pedidos, 1);

    // A later F4 on the finished sale sends nothing and rewrites nothing.
    const QString detalhes = valorDe("select list(d.CODIGO) from NFCE_DETALHE d join NFCE_MASTER m on m.CODIGO = d.FKVENDA "
                                     "where m.FK_VENDA = 60");
    const QString xml = linhaNFCe("XML", 60);
    fv->fechar = false;
    fv->cxTransmitirClick();
    EXPECT_EQ(sefaz->requisicoesAtendidas() - pedidos, 1);
    EXPECT_EQ(valorDe("select list(d.CODIGO) from NFCE_DETALHE d join NFCE_MASTER m on m.CODIGO = d.FKVENDA where m.FK_VENDA = 60"),
              detalhes);
    EXPECT_EQ(linhaNFCe("XML", 60), xml);
    EXPECT_TRUE(fv->fechar);
}

// A new terminal names a serial port the computer may not have: the receipt is still sent and
// authorised, the sale finished, and only the print says what failed.
TEST_F(NFCeVenda, F4_PrinterPortThatCannotOpenStopsOnlyThePrint)
{
    terminalFlag("PORTA", pasta.file(QStringLiteral("sem-pasta/rolo.prn")));
    terminalFlag("IMPRIME", "N");
    // With the drawer on the same printer the drawer's failure is said once; without it, the print's.
    for (const auto &[venda, gaveta] : {std::pair{66, "S"}, std::pair{67, "N"}}) {
        SCOPED_TRACE(gaveta);
        terminalFlag("USAGAVETA", gaveta);
        vendaConsumidor(venda, {{21, "1", "45.00"}});
        const int pedidos = sefaz->requisicoesAtendidas();
        dialogos->expectError(QStringLiteral("rolo.prn"));
        conclui(venda, {{Dinheiro, "45.00"}});
        EXPECT_EQ(sefaz->requisicoesAtendidas() - pedidos, 1);
        EXPECT_EQ(linhaNFCe("SITUACAO", venda), QStringLiteral("T"));
        EXPECT_EQ(linhaNFCe("PROTOCOLO", venda), sefaz->protocolo(linhaNFCe("CHAVE", venda)));
        EXPECT_EQ(vendaSituacao(venda), QStringLiteral("F"));
        EXPECT_TRUE(fv->vFinalizou);
    }
}

TEST_F(NFCeVenda, F4_TimedOutIssuesInContingencyWithItsOwnKeyAndPrints)
{
    sefaz->setFalha(SimuladorSefaz::Falha::Travar);
    nfe->DAZuNFe.Configuracoes().WebServices().SetTimeOut(1000);
    vendaConsumidor(61, {{21, "1", "45.00"}});
    dialogos->expectWarning(QStringLiteral("Falha na conexão com o servidor SEFAZ!\r\nNFCe será emitido em contingência!"));
    conclui(61, {{Dinheiro, "45.00"}});
    EXPECT_EQ(linhaNFCe("SITUACAO", 61), QStringLiteral("O"));
    const QString chave = linhaNFCe("CHAVE", 61);
    ASSERT_EQ(chave.size(), 44);
    EXPECT_EQ(chave.mid(34, 1), QStringLiteral("9")) << "the key says offline contingency";
    const QString xml = linhaNFCe("XML", 61);
    EXPECT_TRUE(xml.contains(QStringLiteral("<tpEmis>9</tpEmis>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<xJust>Problema de conex"))) << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<dhCont>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("Id=\"NFe") + chave));
    EXPECT_EQ(vendaSituacao(61), QStringLiteral("F"));
    EXPECT_TRUE(semBrancos(QString::fromLatin1(impresso())).contains(chave));
    EXPECT_EQ(confereXml(61, QStringLiteral("contingencia-nfce.xml"), QStringLiteral("nfe-pl010/nfe_v4.00.xsd")), QString());
}

// The authority authorised the receipt but its answer never arrived: the key sent is queried and
// the sale finished with the authorised receipt and its protocol, never issued again offline
// under the same number.
TEST_F(NFCeVenda, F4_LostAnswerIsQueriedAndTheAuthorisedReceiptKept)
{
    empresaFlag("EXIBE_ESTOQUE_FISCAL", "S");
    vendaConsumidor(64, {{21, "2", "45.00"}, {22, "1", "3.50"}});
    sefaz->setFalha(SimuladorSefaz::Falha::PerderUmaResposta);
    conclui(64, {{Dinheiro, "93.50"}});
    EXPECT_EQ(linhas("select count(*) from NFCE_MASTER where FK_VENDA = 64"), 1);
    const QString chave = linhaNFCe("CHAVE", 64);
    ASSERT_EQ(chave.size(), 44);
    EXPECT_EQ(chave.mid(34, 1), QStringLiteral("1")) << "the document sent, not a contingency one";
    EXPECT_EQ(linhaNFCe("SITUACAO", 64), QStringLiteral("T"));
    EXPECT_FALSE(sefaz->protocolo(chave).isEmpty());
    EXPECT_EQ(linhaNFCe("PROTOCOLO", 64), sefaz->protocolo(chave));
    EXPECT_EQ(linhaNFCe("TOTAL", 64), QStringLiteral("93.5"));
    EXPECT_EQ(linhas("select count(*) from NFCE_DETALHE d join NFCE_MASTER m on m.CODIGO = d.FKVENDA where m.FK_VENDA = 64"), 2);
    EXPECT_EQ(vendaSituacao(64), QStringLiteral("F"));
    EXPECT_EQ(valorDe("select QTD_FISCAL from PRODUTO where CODIGO = 21").toDouble(), 8.0);
    EXPECT_EQ(confereXml(64, QStringLiteral("resposta-perdida-nfce.xml"), QStringLiteral("nfe/schemas/v4_0/procNFe_v4.00.xsd")),
              QString());
}

TEST_F(NFCeVenda, F3_IssuesTheSaleInContingency)
{
    vendaConsumidor(62, {{21, "1", "45.00"}});
    checkout::TfrmFechaVenda &t = abre(62);
    paga(Dinheiro, "45.00");
    t.btnConcluirClick();
    const int pedidos = sefaz->requisicoesAtendidas();
    t.cxOfflineClick();
    EXPECT_EQ(sefaz->requisicoesAtendidas(), pedidos) << "nothing is sent";
    EXPECT_EQ(linhaNFCe("SITUACAO", 62), QStringLiteral("O"));
    EXPECT_EQ(linhaNFCe("CHAVE", 62).mid(34, 1), QStringLiteral("9"));
    EXPECT_EQ(vendaSituacao(62), QStringLiteral("F"));
    EXPECT_TRUE(t.vFinalizou);
    EXPECT_EQ(confereXml(62, QStringLiteral("f3-contingencia-nfce.xml"), QStringLiteral("nfe-pl010/nfe_v4.00.xsd")), QString());
}

// A contingency receipt that breaks the authority's business rules once rebuilt (the issuer's state
// registration fails its check digit) is not issued: the errors are shown, nothing is sent, the row
// keeps no key nor document, the sale stays open; mended, F3 issues it.
TEST_F(NFCeVenda, F3_ContingencyFailingTheBusinessRulesIsShownAndLeavesNothingWritten)
{
    executa("update EMPRESA set IE = '803.879.214.160' where CODIGO = 1");
    dados->qryEmpresa.close();
    dados->qryEmpresa.open();
    vendaConsumidor(70, {{21, "1", "45.00"}});
    checkout::TfrmFechaVenda &t = abre(70);
    paga(Dinheiro, "45.00");
    t.btnConcluirClick();
    const int pedidos = sefaz->requisicoesAtendidas();
    dialogos->expectWarning(QStringLiteral("209-Rejeição: IE do emitente inválida"));
    t.cxOfflineClick();
    EXPECT_EQ(sefaz->requisicoesAtendidas(), pedidos) << "nothing is sent";
    EXPECT_EQ(linhaNFCe("SITUACAO", 70), QStringLiteral("O"));
    EXPECT_TRUE(linhaNFCe("CHAVE", 70).isEmpty()) << "the refused document is not the row's";
    EXPECT_TRUE(linhaNFCe("XML", 70).isEmpty());
    EXPECT_EQ(vendaSituacao(70), QStringLiteral("X")) << "the sale stays open";
    EXPECT_EQ(valorDe("select QTD_FISCAL from PRODUTO where CODIGO = 21").toDouble(), 10.0);
    EXPECT_FALSE(t.vFinalizou);
    EXPECT_FALSE(t.fechar);
    EXPECT_TRUE(t.botaoHabilitado.value(QStringLiteral("F4"))) << "F4 is enabled again";
    EXPECT_TRUE(impresso().isEmpty());

    executa("update EMPRESA set IE = '803.879.214.167' where CODIGO = 1");
    dados->qryEmpresa.close();
    dados->qryEmpresa.open();
    t.cxOfflineClick();
    EXPECT_EQ(linhaNFCe("CHAVE", 70).mid(34, 1), QStringLiteral("9"));
    EXPECT_EQ(vendaSituacao(70), QStringLiteral("F"));
    EXPECT_TRUE(t.vFinalizou);
    EXPECT_EQ(confereXml(70, QStringLiteral("f3-contingencia-mended-nfce.xml"), QStringLiteral("nfe-pl010/nfe_v4.00.xsd")),
              QString());
}

TEST_F(NFCeVenda, F4_RejectionIsShownAndTheSaleStaysOpen)
{
    // The authority refuses the receipt itself (an answer, not a failed connection).
    autorizacaoResponde("778", [](const QString &) { return QByteArray("Rejeição: Informado NCM inexistente"); });
    vendaConsumidor(63, {{21, "1", "45.00"}});
    // Shown as an error of the issue, which stops the conclusion: it is not sent again by the
    // default action.
    dialogos->expectError(QStringLiteral("Erro ao transmitir venda: Retorno:778 - Rejeição: Informado NCM inexistente"));
    const int pedidos = sefaz->requisicoesAtendidas();
    EXPECT_THROW(conclui(63, {{Dinheiro, "45.00"}}), base::Error);
    EXPECT_EQ(sefaz->requisicoesAtendidas() - pedidos, 1);
    EXPECT_EQ(vendaSituacao(63), QStringLiteral("X")) << "the sale stays open";
    EXPECT_EQ(linhaNFCe("SITUACAO", 63), QStringLiteral("O"));
    EXPECT_TRUE(linhaNFCe("CHAVE", 63).isEmpty()) << "no contingency, no key: the receipt can be mended and sent again";
    EXPECT_FALSE(fv->vFinalizou);
    EXPECT_FALSE(fv->fechar);
    EXPECT_TRUE(impresso().isEmpty());
}

// The authority holds this very receipt already (authorised, its answer lost to this screen): 204,
// the protocol of the key is queried, the receipt is stored as authorised, nothing is sent twice.
TEST_F(NFCeVenda, F4_Duplicate204IsQueriedAndStoredAsAuthorised)
{
    vendaConsumidor(69, {{21, "1", "45.00"}});
    checkout::TfrmFechaVenda &t = abre(69);
    // The same document sent once from outside this flow.
    const QString chave = autorizadaDeFora(t, 69);
    ASSERT_FALSE(HasFailure());
    t.cxTransmitirClick();
    EXPECT_EQ(linhaNFCe("SITUACAO", 69), QStringLiteral("T"));
    EXPECT_EQ(linhaNFCe("CHAVE", 69), chave);
    EXPECT_EQ(linhaNFCe("PROTOCOLO", 69), sefaz->protocolo(chave));
    EXPECT_EQ(vendaSituacao(69), QStringLiteral("F"));
    EXPECT_TRUE(t.vFinalizou);
    EXPECT_EQ(confereXml(69, QStringLiteral("duplicidade-204-nfce.xml"), QStringLiteral("nfe-pl010/procNFe_v4.00.xsd")),
              QString());
}

// 539: the number is held at the authority by another key, named in the answer. That key is
// queried (never a second document sent); unknown to the authority, the row is stored as a
// duplicate with the key the answer named and the signed document, the answer is shown and the
// sale is not finished.
TEST_F(NFCeVenda, F4_Duplicate539WithAnotherKeyIsQueriedStoredAndShownButDoesNotFinishTheSale)
{
    QString enviada, outra;
    autorizacaoResponde("539", [&enviada, &outra](const QString &chave) {
        enviada = chave;
        // The same number and series with another numeric code: another document's key.
        const QString base = chave.left(35) + QStringLiteral("13572468");
        int digito = 0;
        docfiscal::CalcularDigitoChave(base, digito);
        outra = base + QString::number(digito);
        return "Rejeição: Duplicidade de NF-e com diferença na Chave de Acesso [chNFe:" + outra.toUtf8() + "][nRec:351000000012345]";
    });
    vendaConsumidor(68, {{21, "1", "45.00"}});
    dialogos->expectError(QStringLiteral("Erro ao transmitir venda: Retorno:539 - Rejeição: Duplicidade de NF-e com diferença na "
                                         "Chave de Acesso [chNFe:"));
    const int pedidos = sefaz->requisicoesAtendidas();
    EXPECT_THROW(conclui(68, {{Dinheiro, "45.00"}}), base::Error);
    ASSERT_EQ(outra.size(), 44);
    ASSERT_NE(outra, enviada);
    EXPECT_EQ(sefaz->requisicoesAtendidas() - pedidos, 2) << "one send and the query of the named key";
    EXPECT_EQ(linhaNFCe("SITUACAO", 68), QStringLiteral("D"));
    EXPECT_EQ(linhaNFCe("CHAVE", 68), outra) << "the key the authority holds for the number";
    EXPECT_TRUE(linhaNFCe("PROTOCOLO", 68).isEmpty());
    EXPECT_TRUE(linhaNFCe("XML", 68).contains(QStringLiteral("Id=\"NFe") + enviada)) << "the signed document sent";
    EXPECT_EQ(confereXml(68, QStringLiteral("duplicidade-539-nfce.xml"), QStringLiteral("nfe-pl010/nfe_v4.00.xsd")), QString());
    EXPECT_EQ(vendaSituacao(68), QStringLiteral("X")) << "the sale is not finished";
    EXPECT_EQ(valorDe("select coalesce(FLAG_NFCE, 'N') from VENDAS_MASTER where CODIGO = 68"), QStringLiteral("N"));
    EXPECT_EQ(valorDe("select QTD_FISCAL from PRODUTO where CODIGO = 21").toDouble(), 10.0) << "no fiscal stock out";
    EXPECT_FALSE(fv->vFinalizou);
    EXPECT_FALSE(fv->fechar);
    EXPECT_TRUE(impresso().isEmpty());
    // Asked again, the row holding a key is never sent again.
    dialogos->expectWarning(QStringLiteral("já foi gerada (situação D)"));
    fv->cxTransmitirClick();
    EXPECT_EQ(sefaz->requisicoesAtendidas() - pedidos, 2);
}

// 539 naming a key the authority did authorise (the number was issued before under another numeric
// code): its protocol is kept on the row with that key, the signed document of this send stays the
// row's XML, and the sale is not finished on a document that is not the one sent.
TEST_F(NFCeVenda, F4_Duplicate539OfAnAuthorisedOtherKeyKeepsItsProtocolButDoesNotFinishTheSale)
{
    vendaConsumidor(71, {{21, "1", "45.00"}});
    checkout::TfrmFechaVenda &t = abre(71);
    // The number authorised once from outside this flow, then the row's numeric code changed.
    const QString outra = autorizadaDeFora(t, 71);
    ASSERT_FALSE(HasFailure());
    executa("update NFCE_MASTER set CNF = '13572468' where FK_VENDA = 71");
    const int pedidos = sefaz->requisicoesAtendidas();
    dialogos->expectError(QStringLiteral("Erro ao transmitir venda: Retorno:539 - Rejeição: Duplicidade de NF-e com diferença na "
                                         "Chave de Acesso [chNFe:") + outra);
    EXPECT_THROW(t.cxTransmitirClick(), base::Error);
    EXPECT_EQ(sefaz->requisicoesAtendidas() - pedidos, 2) << "one send and the query of the named key";
    EXPECT_EQ(linhaNFCe("SITUACAO", 71), QStringLiteral("D"));
    EXPECT_EQ(linhaNFCe("CHAVE", 71), outra);
    EXPECT_EQ(linhaNFCe("PROTOCOLO", 71), sefaz->protocolo(outra));
    const QString xml = linhaNFCe("XML", 71);
    EXPECT_FALSE(xml.contains(outra));
    EXPECT_TRUE(xml.contains(QStringLiteral("<Signature")));
    EXPECT_EQ(vendaSituacao(71), QStringLiteral("X")) << "the sale is not finished";
    EXPECT_EQ(valorDe("select QTD_FISCAL from PRODUTO where CODIGO = 21").toDouble(), 10.0) << "no fiscal stock out";
    EXPECT_FALSE(t.vFinalizou);
    EXPECT_TRUE(impresso().isEmpty());
}

TEST_F(NFCeVenda, F4_DeniedIsStoredAndShownButDoesNotFinishTheSale)
{
    sefaz->denegaDestinatario(QStringLiteral("52998224725"));
    vendaConsumidor(64, {{21, "1", "45.00"}}, {{"CPF_NOTA", "529.982.247-25"}});
    dialogos->expectError(QStringLiteral("Erro ao transmitir venda: Retorno:302"));
    EXPECT_THROW(conclui(64, {{Dinheiro, "45.00"}}), base::Error);
    EXPECT_EQ(linhaNFCe("SITUACAO", 64), QStringLiteral("X"));
    EXPECT_EQ(linhaNFCe("CHAVE", 64).size(), 44);
    EXPECT_EQ(vendaSituacao(64), QStringLiteral("X"));
    EXPECT_FALSE(fv->vFinalizou);
    // Asked again, the receipt holding a key is never sent again.
    const int pedidos = sefaz->requisicoesAtendidas();
    dialogos->expectWarning(QStringLiteral("já foi gerada"));
    fv->cxTransmitirClick();
    EXPECT_EQ(sefaz->requisicoesAtendidas(), pedidos);
}

// F4 stops before any document exists, says why and leaves the sale open: the version missing,
// products without fiscal stock the operator did not link, a sale without items.
TEST_F(NFCeVenda, F4_StopsBeforeTheDocumentWithItsMessage)
{
    const struct {
        const char *caso;
        std::function<void()> prepara;
        QString mensagem;
    } casos[] = {
        {"sem versao", [this] { executa("update VENDAS_PARAMETROS set VERSAODF = 2 where EMPRESA = 1"); },
         QStringLiteral("Informe a Versão do NFCE ")},
        {"sem estoque fiscal",
         [this] {
             empresaFlag("EXIBE_ESTOQUE_FISCAL", "S");
             executa("update PRODUTO set QTD_FISCAL = 0");
         },
         QStringLiteral("Existem produtos sem estoque fiscal!")},
        {"sem itens", [this] { executa("delete from VENDAS_DETALHE where FKVENDA >= 90"); },
         QStringLiteral("Não Existe Produto Cadastrado Para Venda!")},
    };
    int venda = 90;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        vendaConsumidor(++venda, {{21, "1", "45.00"}});
        checkout::TfrmFechaVenda &t = abre(venda);
        c.prepara();
        const int pedidos = sefaz->requisicoesAtendidas();
        dialogos->expectWarning(c.mensagem);
        t.cxTransmitirClick();
        EXPECT_EQ(sefaz->requisicoesAtendidas(), pedidos);
        EXPECT_EQ(vendaSituacao(venda), QStringLiteral("X"));
        EXPECT_TRUE(linhaNFCe("CHAVE", venda).isEmpty());
        EXPECT_FALSE(t.vFinalizou);
        EXPECT_TRUE(t.botaoHabilitado.value(QStringLiteral("F4"))) << "F4 is enabled again";
        executa("update VENDAS_PARAMETROS set VERSAODF = 4 where EMPRESA = 1");
        empresaFlag("EXIBE_ESTOQUE_FISCAL", "N");
    }
}

TEST_F(NFCeVenda, DefaultActionO_IssuesInContingencyAtTheConclusion)
{
    terminalFlag("FLAG", "O");
    vendaConsumidor(65, {{21, "1", "45.00"}});
    const int pedidos = sefaz->requisicoesAtendidas();
    checkout::TfrmFechaVenda &t = abre(65);
    paga(Dinheiro, "45.00");
    t.btnConcluirClick();
    EXPECT_EQ(sefaz->requisicoesAtendidas(), pedidos);
    EXPECT_EQ(linhaNFCe("CHAVE", 65).mid(34, 1), QStringLiteral("9"));
    EXPECT_EQ(vendaSituacao(65), QStringLiteral("F"));
    EXPECT_TRUE(t.fechar);
}

// F5 "Pedido" with the drawer: the receipt printer is set up and its drawer opened (Epson: ESC p
// 0 25 250); the authorised receipt with the drawer on prints on the roll.
TEST_F(NFCeVenda, F5AndTheAuthorisedReceiptOpenTheDrawer)
{
    terminalFlag("USAGAVETA", "S");
    terminalFlag("TIPOIMPRESSORA", "9");
    vendaConsumidor(66, {{21, "1", "45.00"}});
    checkout::TfrmFechaVenda &t = abre(66);
    paga(Dinheiro, "45.00");
    t.btnConcluirClick();
    t.cxPedidoClick();
    EXPECT_TRUE(impresso().contains(QByteArray("\x1bp\x00\x19\xfa", 5)));
    EXPECT_EQ(vendaSituacao(66), QStringLiteral("F"));

    QFile::remove(rolo());
    vendaConsumidor(67, {{21, "1", "45.00"}});
    conclui(67, {{Dinheiro, "45.00"}});
    // Each job opens the file port anew: what stays is the DANFE, printed on the roll after the
    // drawer's job.
    EXPECT_TRUE(semBrancos(QString::fromLatin1(impresso())).contains(linhaNFCe("CHAVE", 67)));
    EXPECT_EQ(&nfe->LayoutAtual(), &nfe->DAZuNFeDANFeESCPOS1);
}

// The card step hands over to the real online issue; its error is shown again after the voucher.
TEST_F(NFCeVenda, CardStep_ErrorOfTheOnlineIssueItStartedIsShownAfterTheVoucher)
{
    executa("update FORMA_PAGAMENTO set USA_TEF = 'S' where CODIGO = 2");
    terminalFlag("USA_TEF", "S");
    terminalFlag("TEF_GERENCIADOR", 17);
    terminalFlag("TEF_MULTIPLO_CARTOES", "S");
    terminalFlag("COLUNAS", 42);
    testsupport::TempDir pastasTef;
    testsupport::SimuladorTef simulador(pastasTef.file(QStringLiteral("req")), pastasTef.file(QStringLiteral("resp")));
    terminal::TFrmTEF tef(*dados);
    tef.DAZuTEFD1.PastaRequisicao = pastasTef.file(QStringLiteral("req"));
    tef.DAZuTEFD1.PastaResposta = pastasTef.file(QStringLiteral("resp"));
    tef.aguarda = [this](int ms) { relogio.advance(ms); };
    core::TDMImpressao impressao(*dados);
    // The receipt cannot be built: the product's NCM has no IBPT row.
    executa("update PRODUTO set NCM = '99999999' where CODIGO = 21");
    vendaConsumidor(80, {{21, "1", "45.00"}});
    checkout::TfrmFechaVenda &t = abre(80);
    t.tef = &tef;
    t.impressao = &impressao;
    paga(Credito, "45.00");
    const QString erro = QStringLiteral("Erro ao transmitir venda: NCM do produto \"21\"");
    dialogos->expectError(erro); // the online issue's own
    dialogos->expectError(erro); // the card step's, after the voucher
    EXPECT_TRUE(t.PagamentoTEF()) << "the card is paid";
    QFile voucher(base::pathJoin(base::programFolder(), QStringLiteral("tef.txt")));
    ASSERT_TRUE(voucher.open(QIODevice::ReadOnly));
    EXPECT_TRUE(voucher.readAll().contains("COMPROVANTE"));
    EXPECT_EQ(vendaSituacao(80), QStringLiteral("X"));
    EXPECT_TRUE(linhaNFCe("CHAVE", 80).isEmpty());
}

// --- CF-e of SAT and MF-e ---

class CFeVenda : public NFCeVenda {
protected:
    void SetUp() override
    {
        NFCeVenda::SetUp();
        executa("update CONFIG set CNPJ = '08.723.218/0001-86'");
        executa("update VENDAS_PARAMETROS set TIPO_APLICATIVO = 'S', CFE_VERSAO = '0.08', CODIGO_ATIVACAO = '12345678', "
                "CODIGO_VINCULACAO = 'SGR-SAT SISTEMA DE GESTAO E RETAGUARDA DO SAT' where EMPRESA = 1");
        terminalFlag("TIPO_SAT_DLL", "satDinamico_cdecl");
        terminalFlag("CAMINHO_SAT_DLL", testsupport::SimuladorSat::biblioteca());
        terminalFlag("MODELO_SAT_DLL", "N");
        simulador = std::make_unique<testsupport::SimuladorSat>("12345678", "SGR-SAT SISTEMA DE GESTAO E RETAGUARDA DO SAT",
                                                                kCnpjLoja.toLatin1());
        // The set-up gives the extract's printer its port in lower case, and the printer keeps it
        // open from its activation on: a lower-case file that is there.
        pastaSat = QDir::tempPath() + QStringLiteral("/rida-sat-%1").arg(QCoreApplication::applicationPid());
        QDir().mkpath(pastaSat);
        QFile porta(roloSat());
        ASSERT_TRUE(porta.open(QIODevice::WriteOnly));
        terminalFlag("PORTA", roloSat());
    }
    void TearDown() override
    {
        simulador.reset();
        NFCeVenda::TearDown();
        // Only the folder this fixture made: an empty name would be the working folder.
        if (!pastaSat.isEmpty())
            QDir(pastaSat).removeRecursively();
    }
    QString roloSat() const { return pastaSat + QStringLiteral("/rolo.prn"); }
    QByteArray extrato() const
    {
        QFile f(roloSat());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QString pastaSat;
    std::unique_ptr<testsupport::SimuladorSat> simulador;
};

TEST_F(CFeVenda, F4_IssuedCFeIsStoredWithDigitsKeyNumberAndModel59)
{
    vendaConsumidor(70, {{21, "2", "45.00"}, {22, "1", "3.50"}});
    conclui(70, {{Dinheiro, "100.00"}});
    EXPECT_EQ(linhaNFCe("SITUACAO", 70), QStringLiteral("T"));
    EXPECT_EQ(linhaNFCe("MODELO", 70), QStringLiteral("59"));
    const QString chave = linhaNFCe("CHAVE", 70);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{44}$")).match(chave).hasMatch()) << chave.toStdString();
    EXPECT_EQ(chave, sat->CFeSAT.CFe.infCFe.ID.right(44));
    EXPECT_EQ(linhaNFCe("SAT_NUMERO_CFE", 70), QString::number(sat->CFeSAT.CFe.ide.nCFe));
    EXPECT_EQ(linhaNFCe("SAT_NUMERO_SERIE", 70), QStringLiteral("900004019"));
    EXPECT_TRUE(linhaNFCe("XML", 70).contains(QStringLiteral("<CFe")));
    EXPECT_EQ(vendaSituacao(70), QStringLiteral("F"));
    EXPECT_EQ(valorDe("select FLAG_NFCE from VENDAS_MASTER where CODIGO = 70"), QStringLiteral("S"));
    EXPECT_TRUE(fv->vFinalizou);
    // The device took the sale's payments: cash handed over 100, change 6.50.
    EXPECT_EQ(sat->CFeSAT.CFe.Pagto.vTroco, Currency::fromString(QStringLiteral("6.50")));
    EXPECT_TRUE(extrato().contains("Extrato No. 000001")) << "the extract is printed";
    // Asked again: the sale's CF-e exists, nothing is issued.
    const int numero = sat->CFeSAT.CFe.ide.nCFe;
    fv->cxTransmitirClick();
    EXPECT_EQ(linhaNFCe("SAT_NUMERO_CFE", 70), QString::number(numero));
    EXPECT_EQ(linhas("select count(*) from NFCE_MASTER where FK_VENDA = 70"), 1);
}

TEST_F(CFeVenda, F4_RefusalShowsCodeAndMessageAndLeavesTheRowOpen)
{
    // The device knows another application's signature.
    simulador.reset();
    simulador = std::make_unique<testsupport::SimuladorSat>("12345678", "OUTRO APLICATIVO COMERCIAL", kCnpjLoja.toLatin1());
    vendaConsumidor(71, {{21, "1", "45.00"}});
    dialogos->expectError(QStringLiteral("Erro ao transmitir venda: 1002 - Rejeição: Assinatura do Aplicativo Comercial"));
    terminalFlag("FLAG", "N");
    checkout::TfrmFechaVenda &t = abre(71);
    paga(Dinheiro, "45.00");
    EXPECT_THROW(t.btnConcluirClick(), base::Error);
    EXPECT_EQ(linhaNFCe("SITUACAO", 71), QStringLiteral("O"));
    EXPECT_TRUE(linhaNFCe("CHAVE", 71).isEmpty());
    EXPECT_EQ(vendaSituacao(71), QStringLiteral("X"));
    EXPECT_FALSE(t.vFinalizou);
}

TEST_F(CFeVenda, F4_ExtractThatFailsToPrintLeavesTheCFeStored)
{
    // The receipt printer's port opens at each job; this one cannot be opened.
    sat->DAZuPosPrinter1.setControlePorta(true);
    terminalFlag("PORTA", pastaSat + QStringLiteral("/sem-pasta/rolo.prn"));
    vendaConsumidor(72, {{21, "1", "45.00"}});
    dialogos->expectError();
    conclui(72, {{Dinheiro, "45.00"}});
    EXPECT_EQ(linhaNFCe("SITUACAO", 72), QStringLiteral("T"));
    EXPECT_EQ(linhaNFCe("CHAVE", 72).size(), 44);
    EXPECT_EQ(vendaSituacao(72), QStringLiteral("F"));
    EXPECT_TRUE(fv->vFinalizou);
}

} // namespace
} // namespace checkouttest
