// The SAT screen on the device simulator: the CF-e filled from a stored receipt (payment kinds,
// the cash handed over, the recipient, barcodes, the regimes' codes, a bad code), F4 and F3 with
// the device's answers stored in one transaction each, F2 storing the cancellation before its
// extract prints, the bound search, and the month export with its accountant mail.
#include "SatFixture.h"

#include "fiscal/PagamentosCFe.h"
#include "fiscal/PreencheCFe.h"

#include "documents/dfe/Conversao.h"
#include "platform/base/Error.h"
#include "platform/security/SecretStore.h"
#include "support/Artifacts.h"
#include "support/Cadastros.h"
#include "support/ScriptedDialogs.h"
#include "support/SmtpTestServer.h"
#include "support/sefazlocal/ProgramaTeste.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace fiscaltest;

namespace {

using base::Currency;

// The fixture creates receipts in the database, puts the screen's query on one of them and runs
// the screen logic in satTela without a window. Results are then read from three places: the row
// in NFCE_MASTER, the CF-e object held by sat, and the files in the sending folder. Enviar,
// Cancelar and Imprimir work on the current record, so a test positions the query first, and again
// once an operation has changed the receipt's state. Dialog answers are scripted before the call
// that raises them.
class Sat : public SatTeste {
protected:
    // A stored receipt of a sale of these items paid so; its code.
    int reciboPago(int numero, const QList<Item> &itens, const QList<QPair<QString, QString>> &pagamentos,
                   const QString &dinheiro = u"0"_s, const QString &situacao = u"G"_s)
    {
        // The sale comes first because the receipt stores its code, through which the payments are
        // found.
        const int v = venda(itens, pagamentos, dinheiro);
        return recibo(numero, situacao, itens, v, dinheiro);
    }
    // The CF-e of the receipt as F4 fills it, without sending it.
    docfiscal::TCFe &preenche(int codigo)
    {
        // The receipt is looked up under the state it has now, so this works for one in any state.
        posicionaSat(codigo, coluna(u"NFCE_MASTER"_s, u"SITUACAO"_s, codigo).trimmed());
        sat->ConfiguraSAT();
        // The header is copied from the query's current row, which is why the positioning above
        // has to come first.
        fiscal::ReciboSat r;
        r.fkVenda = satTela->qrySat.fieldByName(u"FK_VENDA"_s).asInteger();
        r.idCliente = satTela->qrySat.fieldByName(u"ID_CLIENTE"_s).asInteger();
        r.cpfNota = satTela->qrySat.fieldByName(u"CPF_NOTA"_s).asString();
        r.total = satTela->qrySat.fieldByName(u"TOTAL"_s).asCurrency();
        r.dinheiro = satTela->qrySat.fieldByName(u"DINHEIRO"_s).asCurrency();
        EXPECT_TRUE(fiscal::PreencheCFe(*dados, *sat, r));
        return sat->CFeSAT.CFe;
    }
    // Each payment line becomes its code and its value with two decimals, such as "01 50.00", so
    // that a whole list can be compared at once, order included.
    QStringList meios(const docfiscal::TCFe &cfe)
    {
        QStringList m;
        for (int i = 0; i < cfe.Pagto.Count(); ++i)
            m << dfe::CodigoMPToStr(cfe.Pagto[i].cMP) + u" "_s + QString::number(cfe.Pagto[i].vMP.toDouble(), 'f', 2);
        return m;
    }
    // Counts the XML files in the sending folder; zero after a refused receipt means that none was
    // written there.
    int enviados() { return int(QDir(pastaEnvio).entryList({u"*.xml"_s}, QDir::Files).size()); }
};

TEST_F(Sat, EveryPaymentKindHasItsMeansOfPayment_ForTheScreenAndTheSale)
{
    // Sixteen kinds, of which the last, z, is not a known one and has to fall to 99.
    const std::pair<const char *, const char *> casos[] = {
        {"D", "01"}, {"Q", "02"}, {"C", "03"}, {"A", "03"}, {"E", "04"}, {"F", "05"}, {"N", "05"}, {"R", "11"},
        {"P", "12"}, {"O", "13"}, {"B", "15"}, {"X", "16"}, {"I", "17"}, {"T", "99"}, {"V", "99"}, {"z", "99"},
    };
    int numero = 100;
    for (const auto &[tipo, codigo] : casos) {
        SCOPED_TRACE(tipo);
        // The one table both the screen and the sale closing fill with.
        EXPECT_EQ(dfe::CodigoMPToStr(fiscal::MeioPagamentoCFe(QString::fromLatin1(tipo))), QString::fromLatin1(codigo));
        // The lower-case entry tests the table alone and gets no receipt, which leaves 15 of the
        // 16 cases to be sent and counted at the end.
        if (QChar(QLatin1Char(tipo[0])).isLower())
            continue;
        // One item of 12.50 paid in full by the kind under test, so exactly one payment line of
        // 12.50 is expected.
        const int r = reciboPago(++numero, {{1, u"1"_s, u"12.50"_s}}, {{QString::fromLatin1(tipo), u"12.50"_s}});
        EXPECT_EQ(meios(preenche(r)), QStringList{QString::fromLatin1(codigo) + u" 12.50"_s});
        // And the device takes it: the lines cover the total.
        transmite(r);
    }
    EXPECT_EQ(confereEnvios(), 15);
}

TEST_F(Sat, CashHandedOver_OneCashLineWhateverTheCashRows)
{
    struct Caso {
        const char *nome;
        QList<QPair<QString, QString>> pagamentos;
        const char *dinheiro;
        QStringList linhas;
    };
    // Each receipt costs 3 × 14.10 = 42.30. In the first case the cash line carries the 50.00
    // handed over, not the 42.30 due. In the second, cash rows of 20.00 and 12.30 merge into one
    // line of 40.00 at the place of the first, with the card's 10.00 after it. In the third, a
    // cash row of zero gives no line, even though 50.00 is recorded as handed over.
    const Caso casos[] = {
        {"50,00 em 42,30", {{u"D"_s, u"42.30"_s}}, "50.00", {u"01 50.00"_s}},
        {"duas linhas de dinheiro", {{u"D"_s, u"20.00"_s}, {u"C"_s, u"10.00"_s}, {u"D"_s, u"12.30"_s}}, "40.00",
         {u"01 40.00"_s, u"03 10.00"_s}},
        {"dinheiro zerado não paga", {{u"D"_s, u"0"_s}, {u"E"_s, u"42.30"_s}}, "50.00", {u"04 42.30"_s}},
    };
    int numero = 200;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const int r = reciboPago(++numero, {{1, u"3"_s, u"14.10"_s}}, c.pagamentos, QString::fromLatin1(c.dinheiro));
        EXPECT_EQ(meios(preenche(r)), c.linhas);
        transmite(r);
    }
}

TEST_F(Sat, HeaderTotalNotTheListsTotal_OneCashLineOfTheHeader)
{
    const int r = reciboPago(301, {{1, u"2"_s, u"10.00"_s}}, {{u"C"_s, u"5.00"_s}});
    posicionaSat(r, u"G"_s);
    sat->ConfiguraSAT();
    // The header is built by hand, not through preenche, so that its total of 19.00 can disagree
    // with the 5.00 paid by card.
    fiscal::ReciboSat recibo{satTela->qrySat.fieldByName(u"FK_VENDA"_s).asInteger(), 1, QString(),
                             Currency::fromString(u"19.00"_s), Currency()};
    ASSERT_TRUE(fiscal::PreencheCFe(*dados, *sat, recibo));
    // The card row is dropped for one cash line. Its 20.00 equals the items, 2 × 10.00, and is
    // neither the 19.00 passed in nor the 5.00 of the card.
    EXPECT_EQ(meios(sat->CFeSAT.CFe), QStringList{u"01 20.00"_s});
}

TEST_F(Sat, Recipient_DefaultCustomerNeedsNineDigitsOthersTakeTheirName)
{
    testsupport::Pessoa maria;
    maria.codigo = 7;
    maria.razao = u"MARIA D'AVILA"_s;
    maria.tipo = u"FISICA"_s;
    maria.cnpj = u"529.982.247-25"_s;
    testsupport::makePessoa(dados->Conexao, maria);
    const int curto = reciboPago(401, {{1, u"1"_s, u"10.00"_s}}, {{u"D"_s, u"10.00"_s}});
    // Six digits once the dot is removed, fewer than the nine needed, so the document is left out
    // and the generic name is used.
    executa(u"update NFCE_MASTER set CPF_NOTA = '123.456' where CODIGO = :C"_s, {{u"C"_s, curto}});
    docfiscal::TCFe &a = preenche(curto);
    EXPECT_TRUE(a.Dest.CNPJCPF.isEmpty());
    EXPECT_EQ(a.Dest.xNome, u"CONSUMIDOR FINAL"_s);

    const int cliente = reciboPago(402, {{1, u"1"_s, u"10.00"_s}}, {{u"D"_s, u"10.00"_s}});
    executa(u"update NFCE_MASTER set ID_CLIENTE = 7, CPF_NOTA = '529.982.247-25' where CODIGO = :C"_s, {{u"C"_s, cliente}});
    // b refers to the same CF-e as a, so the checks on a had to come before this call.
    docfiscal::TCFe &b = preenche(cliente);
    // The punctuation is stripped, leaving the 11 digits, and the name comes from person 7 instead
    // of the generic one.
    EXPECT_EQ(b.Dest.CNPJCPF, u"52998224725"_s);
    EXPECT_EQ(b.Dest.xNome, u"MARIA D'AVILA"_s);
    EXPECT_TRUE(b.Entrega.Vazia());
    transmite(cliente);
}

TEST_F(Sat, Items_SemGtinLeavesTheBarcodeEmptyAndTheNormalRegimeTakesItsRates)
{
    const int r = reciboPago(501, {{1, u"2"_s, u"10.00"_s}, {2, u"1"_s, u"18.90"_s}}, {{u"D"_s, u"38.90"_s}});
    // Only item 1 is changed; item 2 keeps its barcode and serves as the comparison.
    executa(u"update NFCE_DETALHE set COD_BARRA = 'SEM GTIN', ALIQ_PIS_ICMS = 1.65, BASE_PIS_ICMS = 20, "
            "ALIQ_COFINS_ICMS = 7.6, BASE_COFINS_ICMS = 20, ALIQ_ICMS = 18, TRIB_FED = 1.5, TRIB_EST = 2, TRIB_MUN = 0 "
            "where FKVENDA = :C and ITEM = 1"_s,
            {{u"C"_s, r}});
    docfiscal::TCFe &cfe = preenche(r);
    ASSERT_EQ(cfe.Det.Count(), 2);
    const docfiscal::cfe::TDetCollectionItem &i = cfe.Det[0];
    EXPECT_EQ(i.nItem, 1);
    EXPECT_TRUE(i.Prod.cEAN.isEmpty());
    EXPECT_EQ(cfe.Det[1].Prod.cEAN, u"7891000315507"_s);
    EXPECT_EQ(i.Prod.xProd, u"BISCOITO 1"_s);
    EXPECT_EQ(dfe::CSTIcmsToStr(i.Imposto.ICMS.CST), u"00"_s);
    EXPECT_EQ(i.Imposto.ICMS.pICMS, Currency::fromString(u"18"_s));
    // The PIS and COFINS rates are stored as percentages and go out as fractions: 1.65 becomes
    // 0.0165 and 7.6 becomes 0.076. The ICMS rate stays a percentage, 18.
    EXPECT_EQ(i.Imposto.PIS.pPIS, Currency::fromString(u"0.0165"_s));
    EXPECT_EQ(i.Imposto.PIS.vBC, Currency::fromString(u"20"_s));
    EXPECT_EQ(i.Imposto.COFINS.pCOFINS, Currency::fromString(u"0.076"_s));
    // The three tax amounts of the item added up: 1.5 + 2 + 0 = 3.50.
    EXPECT_EQ(i.Imposto.vItem12741, Currency::fromString(u"3.50"_s));
    EXPECT_EQ(cfe.ide.numeroCaixa, 1);
    transmite(r);
}

TEST_F(Sat, SimplesNacional_Csosn102GivesPisAndCofins49)
{
    executa(u"update EMPRESA set CRT = 1 where CODIGO = 1"_s);
    const int r = reciboPago(601, {{1, u"1"_s, u"10.00"_s}}, {{u"D"_s, u"10.00"_s}});
    // The row holds 01 for both taxes, so the 49 expected below can only come from the regime's
    // rule and not from the stored codes.
    executa(u"update NFCE_DETALHE set CST_PIS = '01', CST_COFINS = '01' where FKVENDA = :C"_s, {{u"C"_s, r}});
    docfiscal::TCFe &cfe = preenche(r);
    EXPECT_EQ(dfe::CSOSNIcmsToStr(cfe.Det[0].Imposto.ICMS.CSOSN), u"102"_s);
    EXPECT_EQ(dfe::CSTPisToStr(cfe.Det[0].Imposto.PIS.CST), u"49"_s);
    EXPECT_EQ(dfe::CSTCofinsToStr(cfe.Det[0].Imposto.COFINS.CST), u"49"_s);
    transmite(r);
}

TEST_F(Sat, BadCode_ItsMessageAndNothingSent)
{
    struct Caso {
        const char *nome;
        const char *atribuicao;
        const char *mensagem;
    };
    // The first character of CST is the origin and the rest is the code: '0XY' fails on "XY" and
    // 'X00' on "X". The GTIN differs from a good one in its check digit alone: the weighted sum of
    // 789100031550 is 73, which needs a 7 to reach 80, and the row ends in 8.
    const Caso casos[] = {
        {"CST", "CST = '0XY'", "Código do CST \"XY\" inválido para o item \"1 - BISCOITO 1\""},
        {"origem", "CST = 'X00'", "Código origem \"X\" inválida para o item \"1 - BISCOITO 1\""},
        {"PIS", "CST_PIS = '77'", "Código CST do Pis \"77\" inválido para o item \"1 - BISCOITO 1\""},
        {"GTIN", "COD_BARRA = '7891000315508'", "GTIN inválido: "},
    };
    int numero = 700;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const int r = reciboPago(++numero, {{1, u"1"_s, u"10.00"_s}}, {{u"D"_s, u"10.00"_s}});
        executa(u"update NFCE_DETALHE set "_s + QString::fromLatin1(c.atribuicao) + u" where FKVENDA = :C"_s, {{u"C"_s, r}});
        posicionaSat(r, u"G"_s);
        // The message is decoded as UTF-8 because it has accents; Latin-1, enough for the plain
        // SQL above, would garble it.
        dialogos->expectWarning(QString::fromUtf8(c.mensagem));
        satTela->Enviar();
        // A receipt refused while being filled stays at G, so it can be corrected and sent again.
        EXPECT_EQ(coluna(u"NFCE_MASTER"_s, u"SITUACAO"_s, r).trimmed(), u"G"_s);
    }
    // Checked once after the loop, since the count covers all four cases.
    EXPECT_EQ(enviados(), 0);
}

TEST_F(Sat, ReceiptWithoutItems_TheMessageAndNothingSent)
{
    // The sale has an item but the receipt has none, so the message shows that the receipt's own
    // items are what counts.
    const int r = recibo(801, u"G"_s, {}, venda({{1, u"1"_s, u"1.00"_s}}, {{u"D"_s, u"1.00"_s}}, u"0"_s));
    posicionaSat(r, u"G"_s);
    dialogos->expectWarning(u"Não Existe Produto Cadastrado Para Venda!"_s);
    satTela->Enviar();
    EXPECT_EQ(enviados(), 0);
}

TEST_F(Sat, F4_AcceptedReceiptHoldsTheDevicesCFe)
{
    const int r = reciboPago(901, {{1, u"2"_s, u"10.00"_s}}, {{u"D"_s, u"20.00"_s}});
    transmite(r);
    const QString chave = coluna(u"NFCE_MASTER"_s, u"CHAVE"_s, r);
    // The stored key is the bare 44 digits; the CF-e's ID has text in front of them, hence
    // right(44) in the next check.
    EXPECT_TRUE(QRegularExpression(u"^\\d{44}$"_s).match(chave).hasMatch()) << chave.toStdString();
    EXPECT_EQ(chave, sat->CFeSAT.CFe.infCFe.ID.right(44));
    EXPECT_EQ(coluna(u"NFCE_MASTER"_s, u"SAT_NUMERO_CFE"_s, r), QString::number(sat->CFeSAT.CFe.ide.nCFe));
    EXPECT_EQ(coluna(u"NFCE_MASTER"_s, u"SAT_NUMERO_SERIE"_s, r), u"900004019"_s);
    EXPECT_EQ(coluna(u"NFCE_MASTER"_s, u"FLAG"_s, r), u"N"_s);
    EXPECT_EQ(coluna(u"NFCE_MASTER"_s, u"ABERTO"_s, r), u"N"_s);
    EXPECT_EQ(coluna(u"NFCE_MASTER"_s, u"DATA_EMISSAO"_s, r), u"2026-03-04"_s);
    // The XML of record, byte for byte as the device signed it.
    EXPECT_EQ(coluna(u"NFCE_MASTER"_s, u"XML"_s, r).toUtf8(), sat->DAZuSAT1.CFeRetornado());
    testsupport::guardaArtefato(u"sat/cfe/"_s + chave + u".xml"_s, sat->DAZuSAT1.CFeRetornado());
}

TEST_F(Sat, F4_OnlyStoredOrOfflineReceipts)
{
    const int r = reciboPago(1001, {{1, u"1"_s, u"10.00"_s}}, {{u"D"_s, u"10.00"_s}});
    transmite(r);
    // After transmite the receipt is no longer at G, so a second sending is refused with a
    // message. The count of one below is the file of the first sending.
    dialogos->expectWarning(u"Só é possivel enviar os documentos gravados ou em contingência!"_s);
    satTela->Enviar();
    EXPECT_EQ(enviados(), 1);
}

TEST_F(Sat, DeviceNotInOperation_ItsAnswerShownAndNothingSent)
{
    const int r = reciboPago(1101, {{1, u"1"_s, u"10.00"_s}}, {{u"D"_s, u"10.00"_s}});
    posicionaSat(r, u"G"_s);
    // The simulator is made to give this fixed answer in place of its own until it is reset with
    // an empty one below.
    simulador->falharCom("08098|SAT em processamento. Tente novamente.|||");
    dialogos->expectWarning(u"08098|SAT em processamento. Tente novamente."_s);
    satTela->Enviar();
    simulador->falharCom({});
    EXPECT_EQ(coluna(u"NFCE_MASTER"_s, u"SITUACAO"_s, r).trimmed(), u"G"_s);
    EXPECT_EQ(enviados(), 0);
}

TEST_F(Sat, F3_ARefusalAtTheThirdOfFiveLeavesTwoSent)
{
    QList<int> recibos;
    // Payment is by card because a cash line could be replaced by the amount handed over; with a
    // card the 9.00 against 10.00 reaches the device unchanged.
    for (int i = 0; i < 5; ++i)
        // The third pays less than it costs: the device refuses it.
        recibos << reciboPago(1201 + i, {{1, u"1"_s, u"10.00"_s}}, {{u"C"_s, i == 2 ? u"9.00"_s : u"10.00"_s}});
    satTela->Aba = 1;
    satTela->idx = 1;
    // Ascending order makes the list follow the order of creation, so the short-paid receipt is
    // the third one tried.
    satTela->vOrdem = u" ASC"_s;
    satTela->localiza();
    satTela->qrySat.first();
    dialogos->expectWarning(u"Valor pago menor que o total do CF-e"_s);
    satTela->EnviarTodos();
    QStringList situacoes;
    for (int r : recibos)
        situacoes << coluna(u"NFCE_MASTER"_s, u"SITUACAO"_s, r).trimmed();
    // The batch stops at the refusal: the first two stay sent, and the last two, though good, are
    // not tried.
    EXPECT_EQ(situacoes, (QStringList{u"T"_s, u"T"_s, u"G"_s, u"G"_s, u"G"_s}));
}

TEST_F(Sat, F2_CancellationStoredEvenWhenTheExtractPrinterFails)
{
    const int r = reciboPago(1301, {{1, u"1"_s, u"10.00"_s}}, {{u"D"_s, u"10.00"_s}});
    transmite(r);
    // The printer's port opens at each job, and now names a folder that is not there.
    sat->DAZuPosPrinter1.setControlePorta(true);
    // The port is changed only after transmite, so the sale itself goes through normally and just
    // the cancellation's extract fails to print.
    terminal(u"PORTA = :P"_s, {{u"P"_s, pastaSat + u"/sem-pasta/rolo.prn"_s}});
    posicionaSat(r, u"T"_s);
    dados->eSupervisor = true;
    dialogos->expectQuestion(true, u"Confirmar o cancelamento do documento fiscal?"_s);
    // The print error is reported and the success message still follows, because the cancellation
    // was already stored and printing does not undo it.
    dialogos->expectError(u"O cancelamento foi gravado"_s);
    dialogos->expectInformation(u"Cancelamento realizado com sucesso!"_s);
    satTela->Cancelar();
    EXPECT_EQ(coluna(u"NFCE_MASTER"_s, u"SITUACAO"_s, r).trimmed(), u"C"_s);
    const QString cancelamento = coluna(u"NFCE_MASTER"_s, u"XML_CANCELAMENTO"_s, r);
    EXPECT_EQ(cancelamento.toUtf8(), sat->DAZuSAT1.CFeCanceladoRetornado());
    // The cancellation names the sale it cancels: chCanc is "CFe" followed by the receipt's stored
    // key.
    EXPECT_TRUE(cancelamento.contains(u"chCanc=\"CFe"_s + coluna(u"NFCE_MASTER"_s, u"CHAVE"_s, r)));
}

TEST_F(Sat, F2_OnlyTransmittedAndOnlyWithApproval)
{
    const int r = reciboPago(1401, {{1, u"1"_s, u"10.00"_s}}, {{u"D"_s, u"10.00"_s}});
    posicionaSat(r, u"G"_s);
    dialogos->expectWarning(u"Não é possível efetuar o cancelamento deste cupom eletrônico"_s);
    satTela->Cancelar();
    transmite(r);
    posicionaSat(r, u"T"_s);
    dados->eSupervisor = false;
    int pedidos = 0;
    satTela->aprovaSupervisor = [&] { ++pedidos; };
    dialogos->expectQuestion(true, u"Confirmar o cancelamento"_s);
    satTela->Cancelar();
    EXPECT_EQ(pedidos, 1);
    // The question was answered yes and approval was requested, but without it the receipt stays
    // at T.
    EXPECT_EQ(coluna(u"NFCE_MASTER"_s, u"SITUACAO"_s, r).trimmed(), u"T"_s);
    satTela->podeEditar = false;
    // Without the edit right Cancelar returns before approval is requested, so the counter stays
    // at 1.
    satTela->Cancelar();
    EXPECT_EQ(pedidos, 1);
}

TEST_F(Sat, F2_NotTheDevicesLastSale_TheDevicesAnswer)
{
    const int primeiro = reciboPago(1501, {{1, u"1"_s, u"10.00"_s}}, {{u"D"_s, u"10.00"_s}});
    transmite(primeiro);
    transmite(reciboPago(1502, {{1, u"1"_s, u"10.00"_s}}, {{u"D"_s, u"10.00"_s}}));
    // The query goes back to the first receipt, although the second is now the last one the device
    // issued.
    posicionaSat(primeiro, u"T"_s);
    dados->eSupervisor = true;
    dialogos->expectQuestion(true);
    dialogos->expectWarning(u"CF-e não é o último emitido pelo SAT"_s);
    satTela->Cancelar();
    // A refusal by the device changes nothing in the database, so the receipt still counts as
    // sent.
    EXPECT_EQ(coluna(u"NFCE_MASTER"_s, u"SITUACAO"_s, primeiro).trimmed(), u"T"_s);
}

TEST_F(Sat, F5_ReprintsTheSaleOrTheCancellationExtract)
{
    const int r = reciboPago(1601, {{1, u"1"_s, u"10.00"_s}}, {{u"D"_s, u"10.00"_s}});
    transmite(r);
    posicionaSat(r, u"T"_s);
    // Each set-up opens the roll afresh: what it holds after a reprint is that reprint.
    dialogos->expectQuestion(true, u"Confirmar reimpressão do comprovante?"_s);
    satTela->Imprimir();
    // This local hides the fixture's venda method for the rest of the test.
    const QByteArray venda = extrato();
    // The extract prints the CF-e number padded to six digits, so 12 would appear as 000012.
    EXPECT_TRUE(venda.contains(coluna(u"NFCE_MASTER"_s, u"SAT_NUMERO_CFE"_s, r).rightJustified(6, u'0').toLatin1()));
    EXPECT_FALSE(venda.contains("CANCELADO"));
    dados->eSupervisor = true;
    dialogos->expectQuestion(true).expectInformation(u"Cancelamento realizado com sucesso!"_s);
    satTela->Cancelar();
    // The cancellation moved the receipt from T to C, so the query has to find it again under its
    // new state.
    posicionaSat(r, u"C"_s);
    // The first answer is no and the second yes, which takes both ways through the question.
    dialogos->expectQuestion(false);
    satTela->Imprimir();
    dialogos->expectQuestion(true);
    satTela->Imprimir();
    EXPECT_TRUE(extrato().contains("CANCELADO"));
}

TEST_F(Sat, Search_ValuesAreBoundAndTheLatestRequestWins)
{
    const int a = reciboPago(1701, {{1, u"1"_s, u"10.00"_s}}, {{u"D"_s, u"10.00"_s}});
    const int b = reciboPago(1702, {{1, u"1"_s, u"12.00"_s}}, {{u"D"_s, u"12.00"_s}});
    executa(u"update NFCE_MASTER set CPF_NOTA = 'D''AVILA' where CODIGO = :C"_s, {{u"C"_s, a}});
    satTela->Aba = 1;
    struct Caso {
        int coluna;
        QString texto;
        QList<int> esperados;
    };
    // Column 5 searches CPF_NOTA. The apostrophe in the first text is matched as data, and the
    // second finds nothing, whereas pasted into the SQL it would match every row. Column 9 is a
    // lower bound on the value that includes the bound itself: "10,5" leaves out 10.00 and finds
    // 12.00, and "12" finds 12.00 as well. An empty text lists both receipts.
    const Caso casos[] = {
        {5, u"D'AVILA"_s, {a}},
        {5, u"' or 1=1 --"_s, {}},
        {9, u"10,5"_s, {b}},
        {9, u"12"_s, {b}},
        {0, QString(), {a, b}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        satTela->idx = c.coluna;
        satTela->Pesquisa = c.texto;
        satTela->localiza();
        QList<int> achados;
        for (satTela->qrySat.first(); !satTela->qrySat.eof(); satTela->qrySat.next())
            achados << satTela->qrySat.fieldByName(u"CODIGO"_s).asInteger();
        // Sorted because only the set of receipts found matters here, not the order of the list.
        // The codes are compared with a before b, as they were created.
        std::sort(achados.begin(), achados.end());
        EXPECT_EQ(achados, c.esperados);
    }
    // An older request arriving after a newer one is dropped.
    const quint64 antigo = satTela->NovoPedidoFiltro();
    // Each call hands out a new request number, and localiza ignores one that is no longer the
    // latest.
    const quint64 novo = satTela->NovoPedidoFiltro();
    satTela->Pesquisa = u"D'AVILA"_s;
    satTela->idx = 5;
    satTela->localiza(novo);
    satTela->Pesquisa.clear();
    satTela->localiza(antigo);
    // The old request came with an empty text, which would have listed both receipts; one record
    // means that the newer result stayed.
    EXPECT_EQ(satTela->qrySat.recordCount(), 1);
}

TEST_F(Sat, FirstShow_TransmittedOfTheMonthBySeriesAndNumberDescending)
{
    QList<int> recibos;
    for (int i = 0; i < 3; ++i) {
        recibos << reciboPago(1801 + i, {{1, u"1"_s, u"10.00"_s}}, {{u"D"_s, u"10.00"_s}});
        transmite(recibos.last());
    }
    satTela->Aba = 0;
    satTela->FormShow();
    // FormShow sets the descending order itself; the test chose only the tab.
    EXPECT_EQ(satTela->vOrdem, u" DESC"_s);
    satTela->qrySat.first();
    EXPECT_EQ(satTela->qrySat.fieldByName(u"CODIGO"_s).asInteger(), recibos.last());
    EXPECT_EQ(satTela->lblLocalizar(), u"Localizar <<Série>>"_s);
    // A click on the column already used for sorting reverses the order, so the first receipt sent
    // now leads.
    satTela->ClicaColuna(0);
    satTela->qrySat.first();
    EXPECT_EQ(satTela->qrySat.fieldByName(u"CODIGO"_s).asInteger(), recibos.first());
}

// --- The month export ---

class SatExportacao : public Sat {
protected:
    void SetUp() override
    {
        Sat::SetUp();
        ASSERT_TRUE(QFile::link(QStringLiteral(RIDA_BIN_DIR "/Relatorio"), pasta.file(u"Relatorio"_s)));
        executa(u"insert into CONTADOR (CODIGO, NOME, EMAIL) values (1, 'ESCRITORIO CONTABIL', 'contador@escritorio.com.br')"_s);
        // The company's address is stored with capitals, unlike the one in CONTADOR, so the tests
        // can tell which was used and see what the mail does with the case.
        executa(u"update EMPRESA set EMAIL_CONTADOR = 'Contador@Escritorio.com.br' where CODIGO = 1"_s);
        satTela->DataInicial = QDate(2026, 3, 1);
        satTela->DataFinal = QDate(2026, 3, 31);
    }
    // The month's folder, named by year and month, lies beside the zip of the same name; the
    // report is written into it.
    QString pastaMes() { return satTela->PastaEmpresa() + u"/202603"_s; }
};

TEST_F(SatExportacao, InvalidPeriodAndUnsentReceiptsRefuse)
{
    // Neither period lies within a single month. The first ends in a month with a lower number
    // than its start, a year later; the second is about one month long but runs across two.
    const std::pair<QDate, QDate> periodos[] = {
        {QDate(2026, 2, 1), QDate(2027, 1, 31)},
        {QDate(2026, 3, 15), QDate(2026, 4, 15)},
    };
    // No localiza has run in this test, so there is no list to close and the result is empty. The
    // next line therefore builds the closing data by hand.
    const std::optional<fiscal::ListaDocumentos::FechamentoMes> semLista = satTela->FechaMes();
    EXPECT_FALSE(semLista.has_value());
    fiscal::ListaDocumentos::FechamentoMes f{u"contador@escritorio.com.br"_s, pasta.file(u"x.zip"_s), pastaMes() + u"/"_s};
    for (const auto &[inicio, fim] : periodos) {
        satTela->DataInicial = inicio;
        satTela->DataFinal = fim;
        dialogos->expectWarning(u"Período Inválido"_s);
        satTela->Gerar(f);
    }
    // The period is valid again, so the refusal below can only come from the second receipt, which
    // is still at G.
    satTela->DataInicial = QDate(2026, 3, 1);
    satTela->DataFinal = QDate(2026, 3, 31);
    transmite(reciboPago(1901, {{1, u"1"_s, u"10.00"_s}}, {{u"D"_s, u"10.00"_s}}));
    reciboPago(1902, {{1, u"1"_s, u"10.00"_s}}, {{u"D"_s, u"10.00"_s}});
    dialogos->expectWarning(u"Existem SATs não enviados!\r\nNão é Possivel Continuar!"_s);
    satTela->Gerar(f);
    EXPECT_FALSE(QFileInfo::exists(satTela->PastaEmpresa() + u"/202603.zip"_s));
}

TEST_F(SatExportacao, ZipHoldsSaleAndCancellationByteForByteAndTheMailCarriesIt)
{
    const int vendido = reciboPago(2001, {{1, u"1"_s, u"10.00"_s}}, {{u"D"_s, u"10.00"_s}});
    transmite(vendido);
    const int cancelado = reciboPago(2002, {{2, u"1"_s, u"18.90"_s}}, {{u"D"_s, u"18.90"_s}});
    transmite(cancelado);
    posicionaSat(cancelado, u"T"_s);
    dados->eSupervisor = true;
    dialogos->expectQuestion(true).expectInformation(u"Cancelamento realizado com sucesso!"_s);
    satTela->Cancelar();
    satTela->Aba = 0;
    // The cancellation is a document with its own key, taken here from its Id. The attribute
    // chCanc holds the sale's key instead and does not match this pattern.
    const QString arquivoCancelamento =
        QString::fromUtf8(QRegularExpression(u"Id=\"CFe(\\d{44})\""_s)
                              .match(coluna(u"NFCE_MASTER"_s, u"XML_CANCELAMENTO"_s, cancelado))
                              .captured(1)
                              .toUtf8()) +
        u"-can-cfe.xml"_s;

    // FechaMes works from the list that localiza loads, so the search has to run first.
    satTela->localiza();
    const std::optional<fiscal::ListaDocumentos::FechamentoMes> f = satTela->FechaMes();
    ASSERT_TRUE(f.has_value());
    EXPECT_EQ(f->EmailContador, u"Contador@Escritorio.com.br"_s);
    EXPECT_EQ(f->Arquivo, satTela->PastaEmpresa() + u"/202603.zip"_s);
    EXPECT_TRUE(f->Arquivo.endsWith(u"CFe/Remessa/34128745000152/202603.zip"_s)) << f->Arquivo.toStdString();
    EXPECT_EQ(f->CaminhoRelatorio, pastaMes() + u"/"_s);
    dialogos->expectInformation(u"Compactação concluída!"_s);
    satTela->Gerar(*f);

    QString lista;
    // The zip is read with the system's unzip, so that the check does not depend on the program's
    // own zip code.
    ASSERT_EQ(testenfe::executa(u"unzip"_s, {u"-l"_s, f->Arquivo}, lista), 0) << lista.toStdString();
    const QString chaveVenda = coluna(u"NFCE_MASTER"_s, u"CHAVE"_s, vendido);
    const QString chaveCancelado = coluna(u"NFCE_MASTER"_s, u"CHAVE"_s, cancelado);
    for (const QString &nome : {chaveVenda + u".xml"_s, chaveCancelado + u".xml"_s, arquivoCancelamento})
        EXPECT_TRUE(lista.contains(nome)) << nome.toStdString() << "\n" << lista.toStdString();
    // The report stays out of the zip: it is left in the month's folder and goes as an attachment
    // of its own.
    EXPECT_FALSE(lista.contains(u"Lista SAT.pdf"_s));
    // Each file is the stored text's bytes: cmp against what the database gives back.
    const QString extraidos = pasta.file(u"extraidos"_s);
    QString saida;
    ASSERT_EQ(testenfe::executa(u"unzip"_s, {u"-o"_s, u"-q"_s, f->Arquivo, u"-d"_s, extraidos}, saida), 0) << saida.toStdString();
    // Each name in the zip with the receipt and the column its bytes must come from; the cancelled
    // receipt gives two files.
    const std::tuple<QString, int, const char *> arquivos[] = {
        {chaveVenda + u".xml"_s, vendido, "XML"},
        {chaveCancelado + u".xml"_s, cancelado, "XML"},
        {arquivoCancelamento, cancelado, "XML_CANCELAMENTO"},
    };
    for (const auto &[nome, codigo, campo] : arquivos) {
        const QString local = pasta.file(u"guardado-"_s + nome);
        QFile g(local);
        ASSERT_TRUE(g.open(QIODevice::WriteOnly));
        g.write(coluna(u"NFCE_MASTER"_s, QString::fromLatin1(campo), codigo).toUtf8());
        // Closing writes the buffered bytes to disk before cmp, a separate process, reads the
        // file.
        g.close();
        EXPECT_EQ(testenfe::executa(u"cmp"_s, {local, extraidos + u"/"_s + nome}, saida), 0) << nome.toStdString() << saida.toStdString();
        testsupport::guardaArquivoArtefato(u"sat/remessa/"_s + nome, extraidos + u"/"_s + nome);
    }
    const QString pdf = f->CaminhoRelatorio + u"Lista SAT.pdf"_s;
    ASSERT_TRUE(QFileInfo::exists(pdf));
    testsupport::guardaArquivoArtefato(u"sat/remessa/Lista SAT.pdf"_s, pdf);

    testsupport::SmtpTestServer smtp;
    executa(u"update EMPRESA set FANTASIA = 'ALIMENTOS SAUDAVEIS' where CODIGO = 1"_s);
    // The port is known only once the local server is running, so it is bound as a value. The
    // password is stored in its protected form, as the mail settings expect.
    parametros(u"EMAILHOST = '127.0.0.1', EMAILPORTA = :P, EMAILUSER = 'Loja@Alimentos.com.br', EMAILSENHA = :S, "
               "EMAILSSL = 'N'"_s,
               {{u"P"_s, QString::number(smtp.port())}, {u"S"_s, security::protectSecret(u"segredo"_s)}});
    dialogos->expectInformation(u"E-mail Enviado Com Sucesso!"_s);
    satTela->EnviarEmail(*f);
    ASSERT_EQ(smtp.messages().size(), 1);
    const testsupport::ReceivedMail &m = smtp.messages().first();
    EXPECT_EQ(m.rcptTo, QList<QByteArray>{"contador@escritorio.com.br"});
    EXPECT_EQ(m.mailFrom, QByteArray("loja@alimentos.com.br"));
    EXPECT_TRUE(m.data.contains("Disposition-Notification-To"));
    EXPECT_TRUE(m.data.contains("XML SAT REF.202603"));
    EXPECT_TRUE(m.data.contains("202603.zip"));
    // The space in the file name may be written as it is or as %20, depending on how the
    // attachment header is encoded.
    EXPECT_TRUE(m.data.contains("Lista SAT.pdf") || m.data.contains("Lista%20SAT.pdf"));
    QString texto;
    // With "-" as its output, pdftotext writes the text to standard output, where it can be
    // searched for the key and the cancelled mark.
    ASSERT_EQ(testenfe::executa(u"pdftotext"_s, {pdf, u"-"_s}, texto), 0);
    EXPECT_TRUE(texto.contains(chaveVenda)) << texto.toStdString();
    EXPECT_TRUE(texto.contains(u"CANCELADO"_s)) << texto.toStdString();
}

TEST_F(SatExportacao, CancelledWithoutItsCancellationXml_TheSaleAloneUnderItsKey)
{
    const int r = reciboPago(2201, {{1, u"1"_s, u"10.00"_s}}, {{u"D"_s, u"10.00"_s}});
    transmite(r);
    // The cancelled state is written straight to the row, without a cancellation XML, which
    // Cancelar itself would have stored.
    executa(u"update NFCE_MASTER set SITUACAO = 'C', XML_CANCELAMENTO = null where CODIGO = :C"_s, {{u"C"_s, r}});
    satTela->Aba = 3;
    satTela->localiza();
    const std::optional<fiscal::ListaDocumentos::FechamentoMes> f = satTela->FechaMes();
    ASSERT_TRUE(f.has_value());
    dialogos->expectInformation(u"Compactação concluída!"_s);
    satTela->Gerar(*f);
    EXPECT_EQ(satTela->Arquivos.size(), 1);
    // EXPECT_EQ above lets the test continue after a failure, so this stops it before an empty
    // list is indexed.
    ASSERT_FALSE(satTela->Arquivos.isEmpty());
    EXPECT_TRUE(satTela->Arquivos[0].endsWith(coluna(u"NFCE_MASTER"_s, u"CHAVE"_s, r) + u".xml"_s));
    QFile arquivo(satTela->Arquivos[0]);
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    // The one file holds the sale's XML unchanged, so a missing cancellation does not cost the
    // month the sale itself.
    EXPECT_EQ(arquivo.readAll(), coluna(u"NFCE_MASTER"_s, u"XML"_s, r).toUtf8());
}

TEST_F(SatExportacao, ReceiptWithoutXml_StopsBeforeTheReportAndTheZip)
{
    const int r = reciboPago(2101, {{1, u"1"_s, u"10.00"_s}}, {{u"D"_s, u"10.00"_s}});
    transmite(r);
    // The receipt keeps its sent state and loses only its XML, so it passes the check for unsent
    // receipts and fails when its file is due.
    executa(u"update NFCE_MASTER set XML = null where CODIGO = :C"_s, {{u"C"_s, r}});
    satTela->Aba = 0;
    satTela->localiza();
    const std::optional<fiscal::ListaDocumentos::FechamentoMes> f = satTela->FechaMes();
    ASSERT_TRUE(f.has_value());
    // The exception is caught here so that its text can be checked; the number in it is the
    // receipt's, 2101. If nothing is thrown, the line after Gerar records the failure.
    try {
        satTela->Gerar(*f);
        ADD_FAILURE() << "sem exceção";
    } catch (const base::Error &e) {
        EXPECT_EQ(e.message(), u"ERRO XML não encontrado NFCe.2101"_s);
    }
    EXPECT_FALSE(QFileInfo::exists(f->Arquivo));
}

} // namespace
