// Changing receipts after they were issued, against the local tax authority: cancellation with
// the whole reversal of its sale (read back by isql-fb), voiding of a range that leaves authorised
// receipts alone and keeps the authority's answer, recovery of lost answers alike for one and
// for all, and the rebuilding of items from the stored XML in one unit.
#include "NFCeFixture.h"

#include "documents/nfe/NotasFiscais.h"
#include "support/Artifacts.h"
#include "support/Consultas.h"
#include "support/SimuladorSefazXml.h"

using namespace fiscaltest;
using Kind = testsupport::ScriptedDialogs::Kind;
namespace sx = testsupport::sefaz;

namespace {

// Every test starts with product 1 in stock. Its fiscal stock begins at 10, the number the later
// checks count down from.
class AcoesNFCe : public NFCeTeste {
protected:
    void SetUp() override
    {
        NFCeTeste::SetUp();
        produto(1);
    }
    // A receipt the authority authorised whose answer was lost: the row in D holding the signed
    // document it received.
    void autorizadaSemResposta(int codigo)
    {
        // preenche loads the receipt into the component and returns its signed XML, which must be
        // kept before sending. The component is then sent directly, not through the screen, so the
        // authority knows the receipt while the row stays in D. A failed ASSERT leaves only this
        // helper, and the test goes on.
        const QString assinado = preenche(codigo, u"D"_s);
        ASSERT_TRUE(nfe->DAZuNFe.Enviar(u"1"_s, false, true));
        executa(u"update NFCE_MASTER set XML = :X where CODIGO = :C"_s, {{u"X"_s, assinado}, {u"C"_s, codigo}});
    }
    // Reads through a separate program with its own connection, so it sees only what was
    // committed. Output lines and runs of blanks collapse to single blanks, which lets a result be
    // compared as one text.
    QString isql(const QString &sql) { return testsupport::isql(database().path(), sql).join(u' ').simplified(); }
    // Shares its name with the namespace fiscal. Both work here, because a name before "::" is
    // never looked up as a function.
    QString fiscal(int produto) { return coluna(u"PRODUTO"_s, u"QTD_FISCAL"_s, produto); }
};

TEST_F(AcoesNFCe, CancelamentoEstornaAVendaInteira)
{
    const int v = venda({{1, u"2"_s, u"10.00"_s}}, {{u"D"_s, u"20"_s}}, u"20"_s);
    // What the sale closing left: stock out, the serial number sold, cash and receivable rows.
    executa(u"update PRODUTO set QTD_ATUAL = 8 where CODIGO = 1"_s);
    // DOC_SAIDA filled is what marks the serial number as sold; the reversal has to empty it
    // again. The next statement ties the serial to the sale's item.
    executa(u"insert into PRODUTO_SERIAL (CODIGO, ID_PRODUTO, NUMERO_SERIE, DOC_SAIDA, SITUACAO, DATA_BAIXA) "
            "values (5, 1, 'SN-0005', 'VENDA', 'V', '2026-03-04')"_s);
    executa(u"update VENDAS_DETALHE set ID_SERIAL = 5 where FKVENDA = :V"_s, {{u"V"_s, v}});
    executa(u"insert into CAIXA (CODIGO, EMPRESA, FKVENDA, ENTRADA) values (1, 1, :V, 20)"_s, {{u"V"_s, v}});
    executa(u"insert into CRECEBER (CODIGO, FK_VENDA, VALOR) values (1, :V, 20)"_s, {{u"V"_s, v}});
    // Passing v links the receipt to the sale, whose stock, serial, cash and receivable rows are
    // checked after the cancellation.
    const int r = recibo(101, u"G"_s, {{1, u"2"_s, u"10.00"_s}}, v, u"20"_s);
    autoriza(r);
    // Authorising takes 2 from the fiscal stock, 10 to 8. The current stock was lowered separately
    // above, as the sale closing does.
    EXPECT_EQ(fiscal(1).toDouble(), 8.0);

    posiciona(r, u"T"_s);
    // The dialogs are queued before the call, in the order the screen shows them: first the
    // reason, then the success message.
    dialogos->expect(Kind::Input, u"VENDA DESFEITA PELO CLIENTE"_s, u"Justificativa do Cancelamento"_s);
    dialogos->expectInformation(u"Cancelamento realizado com sucesso!"_s);
    tela->Cancelar();

    EXPECT_EQ(isql(u"select trim(SITUACAO) from NFCE_MASTER where CODIGO = %1;"_s.arg(r)), u"C"_s);
    EXPECT_EQ(isql(u"select trim(SITUACAO) from VENDAS_MASTER where CODIGO = %1;"_s.arg(v)), u"C"_s);
    // Both stocks get the 2 units back: 8 + 2 = 10.
    EXPECT_EQ(isql(u"select cast(QTD_ATUAL as integer) || '|' || cast(QTD_FISCAL as integer) from PRODUTO where CODIGO = 1;"_s),
              u"10|10"_s);
    // A NULL DOC_SAIDA reads as 'livre', so the check passes only if the column was emptied.
    EXPECT_EQ(isql(u"select coalesce(DOC_SAIDA, 'livre') from PRODUTO_SERIAL where CODIGO = 5;"_s), u"livre"_s);
    EXPECT_EQ(isql(u"select count(*) from CRECEBER where FK_VENDA = %1;"_s.arg(v)), u"0"_s);
    EXPECT_EQ(isql(u"select count(*) from CAIXA where FKVENDA = %1;"_s.arg(v)), u"0"_s);
    const QString evento = gravaTemporario(u"cancelamento.xml"_s, coluna(u"NFCE_MASTER"_s, u"XML_CANCELAMENTO"_s, r));
    testsupport::guardaArquivoArtefato(u"fiscal-nfce/cancelamento-procEventoNFe.xml"_s, evento);
    // The check returns the error text, empty for a valid file, so a failure prints the reason.
    EXPECT_EQ(erroDeSchema(evento, u"nfe-pl010/procEventoNFe_v1.00.xsd"_s).toStdString(), std::string());
    // The batch, the event and the protocol query that confirms it, each with the authority's answer.
    EXPECT_EQ(confereTrafego(), 6);

    // Cancelled once is enough: a second cancellation reverses nothing again.
    posiciona(r, u"C"_s);
    dialogos->expectWarning(u"NFC-e já cancelada!"_s);
    tela->Cancelar();
    // A second reversal would have made this 12.
    EXPECT_EQ(coluna(u"PRODUTO"_s, u"QTD_ATUAL"_s, 1).toDouble(), 10.0);
}

TEST_F(AcoesNFCe, CancelamentoRecusadoNaoEstornaNada)
{
    const int v = venda({{1, u"1"_s, u"10.00"_s}}, {{u"D"_s, u"10"_s}}, u"10"_s);
    executa(u"insert into CRECEBER (CODIGO, FK_VENDA, VALOR) values (1, :V, 10)"_s, {{u"V"_s, v}});
    const int r = recibo(102, u"G"_s, {{1, u"1"_s, u"10.00"_s}}, v, u"10"_s);
    autoriza(r);
    posiciona(r, u"T"_s);
    // Five characters, against the 15 the warning asks for.
    dialogos->expect(Kind::Input, u"CURTA"_s);
    dialogos->expectWarning(u"15 caracteres"_s);
    tela->Cancelar();
    EXPECT_EQ(coluna(u"NFCE_MASTER"_s, u"SITUACAO"_s, r).trimmed(), u"T"_s);
    EXPECT_EQ(valor(u"select count(*) from CRECEBER where FK_VENDA = :V"_s, {{u"V"_s, v}}).toInt(), 1);
    // The receipt is still authorised, so the unit it took stays out of the fiscal stock: 10 - 1 =
    // 9.
    EXPECT_EQ(fiscal(1).toDouble(), 9.0);
}

TEST_F(AcoesNFCe, InutilizacaoMarcaAFaixaSemTocarAutorizadas)
{
    const int r102 = recibo(102, u"G"_s, {{1, u"1"_s, u"10.00"_s}});
    // The same number in another series. It is moved to series 2 and must stay pending when series
    // 1 is voided.
    const int outraSerie = recibo(102, u"G"_s, {{1, u"1"_s, u"10.00"_s}});
    executa(u"update NFCE_MASTER set SERIE = '2' where CODIGO = :C"_s, {{u"C"_s, outraSerie}});
    posiciona(r102, u"G"_s);
    // The request is proposed from the current row, which is why the row is positioned first:
    // year, series and first number come from receipt 102. The test then widens the range to 101
    // to 103.
    fiscal::TfrmNFCe::Inutilizacao pedido = tela->PreparaInutilizacao();
    EXPECT_EQ(pedido.Ano, u"2026"_s);
    EXPECT_EQ(pedido.Serie, u"1"_s);
    EXPECT_EQ(pedido.NumeroInicial, u"102"_s);
    pedido.NumeroInicial = u"101"_s;
    pedido.NumeroFinal = u"103"_s;
    dialogos->expectInformation(u"Inutilizado com sucesso!"_s);
    tela->Inutilizar(pedido);

    // The inner query sorts before list() joins the rows. 101 and 103 are placeholders with total
    // 0, while 102 is the existing row, marked as voided and still holding its total of 10.
    EXPECT_EQ(valor(u"select list(NUMERO || ':' || trim(SITUACAO) || ':' || CHAVE || ':' || cast(TOTAL as integer), ' ') "
                    "from (select NUMERO, SITUACAO, CHAVE, TOTAL from NFCE_MASTER where SERIE = '1' order by NUMERO)"_s)
                  .toString(),
              u"101:I:CHAVE NÃO GERADA:0 102:I:CHAVE NÃO GERADA:10 103:I:CHAVE NÃO GERADA:0"_s);
    // The voided receipt keeps its header but loses its items.
    EXPECT_EQ(valor(u"select count(*) from NFCE_DETALHE where FKVENDA = :C"_s, {{u"C"_s, r102}}).toInt(), 0);
    EXPECT_EQ(coluna(u"NFCE_MASTER"_s, u"SITUACAO"_s, outraSerie).trimmed(), u"G"_s);
    // The authority's answer and the voiding proof are kept.
    EXPECT_FALSE(arquivos(u"-procInutNFe.xml"_s).isEmpty());
    // The name of the request, "-ped-inu.xml", also ends in "-inu.xml", so requests are dropped
    // here and only the authority's answers are counted.
    QStringList respostas;
    for (const QString &a : arquivos(u"-inu.xml"_s))
        if (!a.endsWith(u"-ped-inu.xml"_s))
            respostas << a;
    EXPECT_FALSE(respostas.isEmpty());

    // A range over an authorised receipt voids the free numbers and leaves the receipt alone.
    const int autorizada = recibo(104, u"G"_s, {{1, u"1"_s, u"10.00"_s}});
    autoriza(autorizada);
    // Noted before the voiding, to show afterwards that the receipt's key was not replaced by the
    // text for a key never generated.
    const QString chave = coluna(u"NFCE_MASTER"_s, u"CHAVE"_s, autorizada);
    pedido.NumeroInicial = u"104"_s;
    pedido.NumeroFinal = u"105"_s;
    dialogos->expectInformation(u"As NFC-e 104 têm documento autorizado ou cancelado"_s);
    tela->Inutilizar(pedido);
    // The first field of the row as isql-fb reads it is the status; the protocol and the key
    // follow.
    EXPECT_EQ(linhaPorIsql(u"NFCE_MASTER"_s, autorizada).section(u'|', 0, 0), u"T"_s);
    EXPECT_EQ(coluna(u"NFCE_MASTER"_s, u"CHAVE"_s, autorizada), chave);
    EXPECT_EQ(valor(u"select count(*) from NFCE_DETALHE where FKVENDA = :C"_s, {{u"C"_s, autorizada}}).toInt(), 1);
    EXPECT_EQ(valor(u"select trim(SITUACAO) from NFCE_MASTER where NUMERO = 105 and SERIE = '1'"_s).toString(), u"I"_s);
}

TEST_F(AcoesNFCe, InutilizacaoComNumeroInvalidoNaoEnviaNada)
{
    const int r = recibo(110, u"G"_s, {{1, u"1"_s, u"10.00"_s}});
    posiciona(r, u"G"_s);
    fiscal::TfrmNFCe::Inutilizacao pedido = tela->PreparaInutilizacao();
    // The last character is the letter O, not a zero. The number must be refused before anything
    // is sent, which the count of 0 requests confirms.
    pedido.NumeroFinal = u"11O"_s;
    EXPECT_THROW(tela->Inutilizar(pedido), base::Error);
    EXPECT_EQ(sefaz->requisicoesAtendidas(), 0);
    EXPECT_EQ(coluna(u"NFCE_MASTER"_s, u"SITUACAO"_s, r).trimmed(), u"G"_s);
}

TEST_F(AcoesNFCe, RecuperarTodosComecaNaLinhaAtualEUmSoAgeIgual)
{
    const int r1 = recibo(201, u"D"_s, {{1, u"1"_s, u"1.00"_s}});
    const int r2 = recibo(202, u"D"_s, {{1, u"1"_s, u"1.00"_s}});
    const int r3 = recibo(203, u"D"_s, {{1, u"1"_s, u"1.00"_s}});
    for (int r : {r1, r2, r3})
        autorizadaSemResposta(r);

    tela->idx = 1; // by series and number, ascending
    // Answering yes recovers from the current row down, not the whole list. Standing on 202, it
    // takes 202 and 203 and leaves 201 in D.
    posiciona(r2, u"D"_s);
    dialogos->expectQuestion(true, u"Deseja Recuperar Todos?"_s);
    tela->Recuperar();
    EXPECT_EQ(coluna(u"NFCE_MASTER"_s, u"SITUACAO"_s, r1).trimmed(), u"D"_s);
    for (int r : {r2, r3}) {
        SCOPED_TRACE(r);
        const QStringList linha = linhaPorIsql(u"NFCE_MASTER"_s, r).split(u'|');
        // Stops before the fields are indexed if the row does not come back as status, protocol
        // and key.
        ASSERT_EQ(linha.size(), 3);
        EXPECT_EQ(linha[0], u"T"_s);
        // The stored protocol must be the one the authority holds for that key.
        EXPECT_EQ(linha[1], sefaz->protocolo(linha[2]));
        const QString arquivo = gravaTemporario(u"recuperada.xml"_s, coluna(u"NFCE_MASTER"_s, u"XML"_s, r));
        EXPECT_EQ(erroDeSchema(arquivo, u"nfe-pl010/procNFe_v4.00.xsd"_s).toStdString(), std::string());
        EXPECT_EQ(erroDeAssinatura(arquivo, u"infNFe"_s).toStdString(), std::string());
    }
    // Two receipts of one unit each were recovered, so the fiscal stock goes from 10 to 8; the
    // single recovery below brings it to 7.
    EXPECT_EQ(fiscal(1).toDouble(), 8.0);

    // One row alone: the same storing and the same fiscal stock.
    posiciona(r1, u"D"_s);
    dialogos->expectQuestion(false, u"Deseja Recuperar Todos?"_s);
    tela->Recuperar();
    EXPECT_EQ(coluna(u"NFCE_MASTER"_s, u"SITUACAO"_s, r1).trimmed(), u"T"_s);
    EXPECT_EQ(fiscal(1).toDouble(), 7.0);
}

TEST_F(AcoesNFCe, RecuperarNaoAutorizadaAvisaEDeixaComoEstava)
{
    const int r = recibo(301, u"D"_s, {{1, u"1"_s, u"1.00"_s}});
    // The document is signed and stored but never sent, so the authority has no authorisation to
    // give back.
    executa(u"update NFCE_MASTER set XML = :X where CODIGO = :C"_s, {{u"X"_s, preenche(r, u"D"_s)}, {u"C"_s, r}});
    posiciona(r, u"D"_s);
    dialogos->expectQuestion(false, u"Deseja Recuperar Todos?"_s);
    dialogos->expectWarning(u"NFC-e 301: Status:"_s);
    tela->Recuperar();
    EXPECT_EQ(coluna(u"NFCE_MASTER"_s, u"SITUACAO"_s, r).trimmed(), u"D"_s);
    EXPECT_EQ(fiscal(1).toDouble(), 10.0);
}

TEST_F(AcoesNFCe, RecuperaItensDoXmlNumaSoUnidade)
{
    produto(2);
    produto(3);
    // The third item is 3 x 1.50 = 4.50 with a discount of 0.50, so the rebuilding has to carry
    // discounts as well as amounts.
    const int r = recibo(401, u"G"_s, {{1, u"1"_s, u"10.00"_s}, {2, u"2"_s, u"5.00"_s}, {3, u"3"_s, u"1.50"_s, u"0.50"_s}});
    autoriza(r);
    const QString xml = coluna(u"NFCE_MASTER"_s, u"XML"_s, r);
    // Items that no longer add up to the header.
    executa(u"delete from NFCE_DETALHE where FKVENDA = :C and ITEM > 1"_s, {{u"C"_s, r}});
    executa(u"update NFCE_DETALHE set QTD = 9, VALOR_ITEM = 90 where FKVENDA = :C"_s, {{u"C"_s, r}});

    // A product code that is no integer: refused, and the receipt keeps the items it had.
    QString ruim = xml;
    // Spoils only the last item, so two good ones come before the refusal. The single item of
    // 90.00 must still be there afterwards, with neither of those two stored.
    ruim.replace(u"<cProd>3</cProd>"_s, u"<cProd>A3</cProd>"_s);
    EXPECT_THROW(tela->RecuperaItensXML(r, ruim), base::Error);
    EXPECT_EQ(valor(u"select count(*) || '|' || sum(VALOR_ITEM) from NFCE_DETALHE where FKVENDA = :C"_s, {{u"C"_s, r}}).toString(),
              u"1|90.00"_s);

    tela->RecuperaItensXML(r, xml);
    EXPECT_EQ(valor(u"select list(ITEM || ':' || ID_PRODUTO || ':' || VALOR_ITEM || ':' || VDESCONTO, ' ') from "
                    "(select ITEM, ID_PRODUTO, VALOR_ITEM, VDESCONTO from NFCE_DETALHE where FKVENDA = :C order by ITEM)"_s,
                    {{u"C"_s, r}})
                  .toString(),
              u"1:1:10.00:0.00 2:2:10.00:0.00 3:3:4.50:0.50"_s);
    // 10.00 + 10.00 + 4.50 = 24.50, less 0.50 gives 24.00, so header and items agree again.
    EXPECT_EQ(valor(u"select SUBTOTAL || '|' || DESCONTO || '|' || TOTAL from NFCE_MASTER where CODIGO = :C"_s, {{u"C"_s, r}}).toString(),
              u"24.50|0.50|24.00"_s);
    // Joining to an empty text makes the database return the sum as text, so it is compared with
    // its two decimals.
    EXPECT_EQ(valor(u"select '' || sum(TOTAL) from NFCE_DETALHE where FKVENDA = :C"_s, {{u"C"_s, r}}).toString(), u"24.00"_s);
}

} // namespace
