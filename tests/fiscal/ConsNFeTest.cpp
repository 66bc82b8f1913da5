// The NF-e list against the local tax authority: the tab and button table, the filter and its
// latest request, new and edit by status, correction letters kept only once registered, the
// cancellation with its event document and the reversal of exactly the stock moved, voiding of
// the typed series, recovery, the WhatsApp hand-over and the mail to the client.
#include "ConsNFeFixture.h"

#include "support/sefazlocal/ServicosNFeFixture.h"

#include "core/CamposDataset.h"
#include "core/FrmEmail.h"
#include "core/LogTelegram.h"
#include "fiscal/CadNFe.h"
#include "fiscal/CadNFeTransmissao.h"
#include "documents/nfe/NotasFiscais.h"
#include "platform/base/Paths.h"
#include "platform/security/SecretStore.h"
#include "support/Artifacts.h"
#include "support/SimuladorSefazXml.h"
#include "support/SimuladorTelegram.h"
#include "support/SmtpTestServer.h"
#include "platform/report/Engine.h"

#include <QDir>
#include <QFileInfo>

using namespace fiscaltest;
using Kind = testsupport::ScriptedDialogs::Kind;
namespace sx = testsupport::sefaz;

namespace {

// Drives the list form as a user would and then reads what it left behind: database rows, requests
// at the local tax authority, files on disk. A typical test stores a note with nota(), brings the
// list onto it with posicionaNota(), scripts the dialogs and only then calls the form, because the
// answer must be waiting when the form asks. The results are read back through coluna(), or
// through isql with linhaPorIsql(). The fixture's lista, nfe, sefaz and dialogos are shared by the
// steps of a test, so later steps build on the state left by earlier ones.
class ListaNFe : public ConsNFeTeste {
protected:
    // Gives the numbers in the order of the query. The walk leaves qryNFe at its end, so a caller
    // that needs a current row must locate it again.
    QList<int> numerosListados()
    {
        QList<int> n;
        db::Query &q = lista->qryNFe;
        for (q.first(); !q.eof(); q.next())
            n << int(q.fieldByName(u"NUMERO"_s).asInteger());
        return n;
    }
    // The loop has no early exit: each later match overwrites the one before, which leaves the
    // newest event request. With no event sent yet the result is an empty string.
    QString corpoDoUltimoEvento() const
    {
        QString corpo;
        for (const auto &r : sefaz->servidor().requests())
            if (r.path().endsWith("NFeRecepcaoEvento4"))
                corpo = QString::fromUtf8(r.body);
        return corpo;
    }
};

// The tab index counts from 0 and the status from "1", so tab 1, Transmitida, stands for status
// "2" and tab 6, Contingência, for "7".
TEST_F(ListaNFe, TabsAndButtonsFollowTheStatusTable)
{
    struct Caso {
        const char *aba;
        bool cancelar, recuperar, imprimir, cce, email, whats;
    };
    // Only a transmitted note can be cancelled, corrected or mailed, and only a duplicate can be
    // recovered. Open, voided and denied notes offer none of the six actions.
    const Caso casos[] = {{"Aberta", false, false, false, false, false, false},
                          {"Transmitida", true, false, true, true, true, true},
                          {"Cancelada", false, false, true, false, false, true},
                          {"Duplicidade", false, true, false, false, false, false},
                          {"Inutilizada", false, false, false, false, false, false},
                          {"Denegada", false, false, false, false, false, false},
                          {"Contingência", false, false, true, false, false, false}};
    // An ASSERT rather than an EXPECT, because the loop below indexes the titles up to 6 and would
    // read past a shorter list.
    ASSERT_EQ(fiscal::TfrmConsNFe::TitulosDasAbas().size(), 7);
    for (int i = 0; i < 7; ++i) {
        const Caso &c = casos[i];
        SCOPED_TRACE(c.aba);
        EXPECT_EQ(fiscal::TfrmConsNFe::TitulosDasAbas()[i], QString::fromUtf8(c.aba));
        EXPECT_EQ(fiscal::TfrmConsNFe::SituacaoDaAba(i), QString::number(i + 1));
        const fiscal::TfrmConsNFe::Botoes b = fiscal::TfrmConsNFe::BotoesDaAba(i);
        EXPECT_EQ(b.cancelar, c.cancelar);
        EXPECT_EQ(b.recuperar, c.recuperar);
        EXPECT_EQ(b.imprimir, c.imprimir);
        EXPECT_EQ(b.cce, c.cce);
        EXPECT_EQ(b.email, c.email);
        EXPECT_EQ(b.whats, c.whats);
    }
}

TEST_F(ListaNFe, FilterByTabClientPeriodSearchColumnAndTheLatestRequestWins)
{
    // These four are the notes the list should show. The ones added next each miss a single
    // condition: 103 by status, 104 by date, 105 by company.
    for (int n : {101, 102, 115, 230})
        nota(n, u"2"_s);
    nota(103, u"1"_s);
    const int outroMes = nota(104, u"2"_s);
    executa(u"update NFE_MASTER set DATA_EMISSAO = '2026-02-27' where CODIGO = :C"_s, {{u"C"_s, outroMes}});
    const int outraEmpresa = nota(105, u"2"_s);
    executa(u"update NFE_MASTER set FKEMPRESA = 2 where CODIGO = :C"_s, {{u"C"_s, outraEmpresa}});
    // The client's name serves the search in column 3, and REFERENCIA 77 serves the reference box
    // further down.
    executa(u"insert into PESSOA (CODIGO, EMPRESA, TIPO, RAZAO, CNPJ, CLI, FUN, FORN, ADM, FAB, TRAN, ATIVO, "
            "DT_CADASTRO, REFERENCIA) values (7, 1, 'JURÍDICA', 'ZECA MATERIAIS', '11.444.777/0001-61', 'S', 'N', 'N', "
            "'N', 'N', 'N', 'S', '2026-01-01', '77')"_s);
    executa(u"update NFE_MASTER set ID_CLIENTE = 7 where NUMERO = 230"_s);
    // Key, protocol and exit date are each changed on one note only, so that a search on that
    // column has exactly one note to find or to drop.
    executa(u"update NFE_MASTER set CHAVE = '35260399' where NUMERO = 101"_s);
    executa(u"update NFE_MASTER set PROTOCOLO = '135260000000777' where NUMERO = 102"_s);
    executa(u"update NFE_MASTER set DATA_SAIDA = '2026-04-02' where NUMERO = 115"_s);

    lista->Aba = 1;
    lista->localiza();
    EXPECT_EQ(numerosListados(), (QList<int>{101, 102, 115, 230}));
    // The sum 5480 is 1010 + 1020 + 1150 + 2300, ten times each number. The searches on the total
    // below rest on the same amounts.
    EXPECT_EQ(lista->TotalDaLista(), base::Currency::fromString(u"5480"_s));
    EXPECT_EQ(lista->lblLocalizar(), u"F5 | Localizar <<Número>>"_s);
    EXPECT_EQ(lista->TituloDaColuna(0), u">>Número"_s);

    struct Caso {
        int coluna;
        const char *texto;
        QList<int> esperados;
    };
    // Number, key and protocol match on their leading digits: "11" finds 115 but not 101. The
    // total is a lower bound, so 1150 keeps 115 and 230 while 2300,01 keeps none. Column 2 goes by
    // the exit date and drops 115, which left in April, whatever the text says. In column 1 the
    // text does not narrow the list either.
    const Caso casos[] = {{0, "1", {101, 102, 115}}, {0, "11", {115}},       {1, "999", {101, 102, 115, 230}},
                          {3, "ZECA", {230}},        {6, "1,5", {101, 102, 115, 230}}, {6, "1150", {115, 230}},
                          {6, "2300,01", {}},        {2, "X", {101, 102, 230}}, {4, "352603", {101}},
                          {4, "35260398", {}},        {5, "13526", {102}}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.texto) + " / coluna " + std::to_string(c.coluna));
        lista->idx = c.coluna;
        lista->Pesquisa = QString::fromUtf8(c.texto);
        // A request number is taken after the column and the text are set, and localiza() runs
        // under that number. The last part of this test depends on this pairing.
        lista->localiza(lista->NovoPedidoFiltro());
        QList<int> vistos = numerosListados();
        // These cases are about which notes are found, not about their order, so both sides are
        // compared sorted.
        std::sort(vistos.begin(), vistos.end());
        EXPECT_EQ(vistos, c.esperados);
    }
    // The loop left column 5 selected. Column 0 has to be the current one again, or the click
    // below would count as a change of column and not turn the order.
    lista->Pesquisa.clear();
    lista->idx = 0;
    lista->vOrdem = u" ASC"_s;
    // A second click on the search column turns the order; another column starts ascending.
    lista->ClicaColuna(0);
    EXPECT_EQ(numerosListados(), (QList<int>{230, 115, 102, 101}));
    lista->ClicaColuna(6);
    EXPECT_EQ(lista->vOrdem, u" ASC"_s);
    EXPECT_EQ(lista->lblLocalizar(), u"F5 | Localizar <<Total>>"_s);

    // The client box and the reference box.
    const QList<fiscal::TfrmConsNFe::ItemCliente> clientes = lista->Clientes();
    ASSERT_GE(clientes.size(), 2);
    // Code 0 is the entry that stands for no particular client.
    EXPECT_EQ(clientes[0].codigo, 0);
    EXPECT_EQ(clientes[0].texto, u"<todas os clientes"_s);
    lista->SelecionaReferencia(u"77"_s);
    EXPECT_EQ(lista->Cliente, 7);
    lista->localiza();
    EXPECT_EQ(numerosListados(), QList<int>{230});
    // An unknown reference falls back to code 0 instead of keeping client 7, so the requests below
    // are not limited to that client.
    lista->SelecionaReferencia(u"404"_s);
    EXPECT_EQ(lista->Cliente, 0);

    // Requests answered out of order: the older one, arriving last, changes nothing.
    lista->idx = 0;
    // Two requests are numbered before either is answered, the text changing in between: the older
    // asks for 10, the newer for 23.
    lista->Pesquisa = u"10"_s;
    const quint64 antigo = lista->NovoPedidoFiltro();
    lista->Pesquisa = u"23"_s;
    const quint64 novo = lista->NovoPedidoFiltro();
    lista->localiza(novo);
    // The old text is put back on purpose. If the stale request were carried out, it would now
    // list 101 and 102, so finding 230 still there proves that it was dropped by its number.
    lista->Pesquisa = u"10"_s;
    lista->localiza(antigo);
    EXPECT_EQ(numerosListados(), QList<int>{230});
}

// Alterar() returns nothing when the status forbids editing, otherwise the set of controls the
// editor may enable. Three statuses are walked through: 2 refused, 4 open for correction, 7 only
// for sending.
TEST_F(ListaNFe, NewAndEditOpenTheEditorByStatusAndAKeyKeepsItsSeries)
{
    // The company holds series 1 and the settings hold series 3, so the value found in the header
    // tells its source: 1 for a new note, 3 for an edited note without a key.
    executa(u"update EMPRESA set OBSFISCO = 'OBS DO FISCO', NFE_SERIE = 1 where CODIGO = 1"_s);
    parametros(u"SERIE_NFE = 3"_s);
    fiscal::TfrmCadNFe novo(*dados);
    lista->Novo(novo);
    const QVariantMap &c = novo.cabecalho;
    EXPECT_EQ(c.value(u"SITUACAO"_s).toString(), u"1"_s);
    EXPECT_EQ(c.value(u"MODELO"_s).toString(), u"55"_s);
    EXPECT_EQ(c.value(u"CFOP"_s).toInt(), 5102);
    EXPECT_EQ(c.value(u"TIPO_FRETE"_s).toInt(), 5);
    EXPECT_EQ(c.value(u"MARCA"_s).toString(), u"MARCA"_s);
    EXPECT_EQ(c.value(u"ESPECIE"_s).toString(), u"ESPECIE"_s);
    EXPECT_EQ(c.value(u"QVOL"_s).toInt(), 1);
    EXPECT_EQ(c.value(u"OBSFISCO"_s).toString(), u"OBS DO FISCO"_s);
    EXPECT_EQ(c.value(u"SERIE"_s).toInt(), 1);
    // A fixed date can be expected here only because the test runs on a pinned day, the same one
    // the correction letters carry.
    EXPECT_EQ(c.value(u"DATA_EMISSAO"_s).toDate(), QDate(2026, 3, 4));

    const int autorizada = nota(301, u"2"_s);
    posicionaNota(autorizada);
    // One editor serves all three edits, so the header left by one note must be replaced when the
    // next one is opened.
    fiscal::TfrmCadNFe cad(*dados);
    dialogos->expectInformation(u"Não é possivel alterar NFe Transmitida!"_s);
    EXPECT_FALSE(lista->Alterar(cad).has_value());

    const int duplicada = nota(302, u"4"_s);
    posicionaNota(duplicada);
    // Status 4 lets the user change items and save, but not send: the note has to be saved first.
    const std::optional<fiscal::TfrmConsNFe::EstadoEdicao> e4 = lista->Alterar(cad);
    ASSERT_TRUE(e4.has_value());
    EXPECT_TRUE(e4->gravar);
    EXPECT_FALSE(e4->transmitir);
    EXPECT_FALSE(e4->cabecalho);
    EXPECT_FALSE(e4->abas);
    EXPECT_TRUE(e4->itens);
    EXPECT_EQ(cad.codigoNota, duplicada);
    EXPECT_EQ(cad.cabecalho.value(u"SERIE"_s).toInt(), 3) << "a note without key takes the NF-e series";

    const int contingencia = nota(303, u"7"_s);
    // The series sits in digits 23 to 25 of the 44-digit key, after state, year and month, CNPJ
    // and model: 35, 2603, 34128745000152, 55, then 001.
    const QString chave = u"35260334128745000152550010000003031000003030"_s;
    executa(u"update NFE_MASTER set CHAVE = :K where CODIGO = :C"_s, {{u"K"_s, chave}, {u"C"_s, contingencia}});
    posicionaNota(contingencia);
    // In status 7 the document already has its key, so it may only be sent; saving or touching the
    // items stays disabled.
    const std::optional<fiscal::TfrmConsNFe::EstadoEdicao> e7 = lista->Alterar(cad);
    ASSERT_TRUE(e7.has_value());
    EXPECT_FALSE(e7->gravar);
    EXPECT_TRUE(e7->transmitir);
    EXPECT_FALSE(e7->itens);
    EXPECT_EQ(cad.cabecalho.value(u"SERIE"_s).toString(), u"1"_s) << "its key holds series 1";
}

// AbreCarta() answers with the next free sequence number, which makes it the probe here: 1 before
// any letter, still 1 after a refused one, 3 after two registered ones.
TEST_F(ListaNFe, CorrectionLettersAreKeptOnlyOnceRegistered)
{
    const int codigo = nota(401, u"2"_s, {}, true);
    posicionaNota(codigo);
    EXPECT_EQ(lista->AbreCarta(), 1);
    // Refused before it is sent (a text the schema does not take): no row, the sequence stays.
    dialogos->expectError(u"Erro"_s);
    // The text has 5 characters and the event schema asks for at least 15. If a refused letter
    // used up its number, the next one would go out as 2 and the sequence would start with a gap.
    EXPECT_FALSE(lista->EnviaCarta(u"Curto"_s));
    EXPECT_EQ(valor(u"select count(*) from NFE_CARTA"_s).toInt(), 0);
    EXPECT_EQ(lista->AbreCarta(), 1);

    EXPECT_TRUE(lista->EnviaCarta(u"Corrige o endereco de entrega do destinatario"_s));
    // The sequence is checked in the body that reached the authority, not in the form's own
    // fields.
    EXPECT_TRUE(corpoDoUltimoEvento().contains(u"<nSeqEvento>1</nSeqEvento>"_s));
    EXPECT_TRUE(corpoDoUltimoEvento().contains(u"<CNPJ>34128745000152</CNPJ>"_s));
    // A company registered by CPF signs the second letter with its CPF.
    executa(u"update EMPRESA set TIPO = 'FÍSICA', CNPJ = '123.456.789-09' where CODIGO = 1"_s);
    // The update went past the open dataset, which still holds the old row. It is reopened and
    // placed on company 1 again before the letter reads the document number.
    core::reabre(dados->qryEmpresa);
    ASSERT_TRUE(dados->qryEmpresa.locate(u"CODIGO"_s, 1));
    EXPECT_TRUE(lista->EnviaCarta(u"Corrige a quantidade de volumes transportados"_s));
    EXPECT_TRUE(corpoDoUltimoEvento().contains(u"<nSeqEvento>2</nSeqEvento>"_s));
    // The mask is gone from the number: 123.456.789-09 is sent as 12345678909, in a CPF element
    // instead of CNPJ.
    EXPECT_TRUE(corpoDoUltimoEvento().contains(u"<CPF>12345678909</CPF>"_s));
    EXPECT_EQ(lista->AbreCarta(), 3);
    EXPECT_EQ(lista->qryCartas.fieldByName(u"SEQUENCIA"_s).asInteger(), 2) << "newest first";
    // isql opens the database file by itself, so it sees only rows that were committed.
    EXPECT_EQ(testsupport::isql(database().path(),
                                u"select FK_NFE || '|' || SEQUENCIA || '|' || FK_EMPRESA || '|' || DATA from NFE_CARTA "
                                "order by SEQUENCIA;"_s)
                  .join(u' ')
                  .simplified(),
              u"%1|1|1|2026-03-04 %1|2|1|2026-03-04"_s.arg(codigo));
    for (const QString &arquivo : arquivos(u"-procEventoNFe.xml"_s)) {
        SCOPED_TRACE(arquivo.toStdString());
        EXPECT_EQ(erroDeSchema(arquivo, u"nfe-pl010/procEventoNFe_v1.00.xsd"_s).toStdString(), std::string());
        testsupport::guardaArquivoArtefato(u"fiscal-consnfe/cce/"_s + QFileInfo(arquivo).fileName(), arquivo);
    }
}

// Each case runs the same path: a reason too short, a valid one, then a second attempt on the
// cancelled note. Only the direction of the note and the flag of its first item change.
TEST_F(ListaNFe, CancellationRegistersTheEventAndPutsBackExactlyTheStockMoved)
{
    struct Caso {
        const char *nome;
        const char *movimento;
        // The direction of the note, S for outgoing and E for incoming; it decides whether the
        // cancellation adds or subtracts.
        const char *geraEs;
        double depois1; // product 1 (2 units on the note) after the cancellation, from 10
    };
    // The cancellation's event files go to the NF-e cancellation folder.
    parametros(u"PATHCAN_NFE = :P"_s, {{u"P"_s, pastaDe(u"nfe/cancelamento"_s)}});
    // Starting from 10 with 2 units on the note: an outgoing note gives back 10 + 2 = 12, an
    // incoming one takes out 10 - 2 = 8, and an item that moved nothing leaves 10.
    const Caso casos[] = {{"saída que moveu estoque", "S", "S", 12},
                          {"entrada que moveu estoque", "E", "S", 8},
                          {"itens que não moveram estoque", "S", "N", 10}};
    int numero = 500;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // The case before left product 1 at another quantity, so both products return to 10 for
        // the sums to hold.
        executa(u"update PRODUTO set QTD_ATUAL = 10 where CODIGO in (1, 2)"_s);
        // The second item, 5 units of product 2, is flagged N in every case, so one note can hold
        // an item that moves stock beside one that does not.
        const int codigo = nota(++numero, u"2"_s, {{1, 2, QLatin1String(c.geraEs)}, {2, 5, u"N"_s}}, true,
                                QLatin1String(c.movimento));
        posicionaNota(codigo);
        // This text has 14 characters, one short of the limit, and the note must stay in status 2.
        dialogos->expect(Kind::Input, u"Venda desfeita"_s, u"Justificativa do Cancelamento"_s);
        dialogos->expectInformation(u"Justificativa de cancelamento deve ter mais de 15 caracteres!"_s);
        lista->Cancelar();
        EXPECT_EQ(coluna(u"NFE_MASTER"_s, u"SITUACAO"_s, codigo), u"2"_s);

        // The final period brings the text to 15 characters, which is enough.
        dialogos->expect(Kind::Input, u"Venda desfeita."_s, u"Justificativa do Cancelamento"_s);
        dialogos->expectInformation(u"Cancelamento realizado com sucesso!"_s);
        lista->Cancelar();
        // The cancellation leaves the note loaded in the component, so its key can be taken from
        // there and compared with the stored one.
        const QString chave = nfe->DAZuNFe.NotasFiscais()[0].NumID();
        EXPECT_EQ(linhaPorIsql(u"NFE_MASTER"_s, codigo).section(u'|', 0, 0), u"3"_s);
        // The isql line reads status, protocol, key, parted by bars; section 2 is the key.
        EXPECT_EQ(linhaPorIsql(u"NFE_MASTER"_s, codigo).section(u'|', 2), chave);
        EXPECT_EQ(estoque(1), c.depois1);
        EXPECT_EQ(estoque(2), 10.0) << "an item that never moved stock puts none back";

        // The validators read files, so the document stored in the column is first written to a
        // temporary one.
        const QString cancelamento =
            gravaTemporario(chave + u"-cancelamento.xml"_s, coluna(u"NFE_MASTER"_s, u"XML_CANCELAMENTO"_s, codigo));
        // Status 135 is the authority's answer for an event registered and linked to its note.
        EXPECT_EQ(sx::valor(coluna(u"NFE_MASTER"_s, u"XML_CANCELAMENTO"_s, codigo).toUtf8(), u"cStat"_s), u"135"_s);
        EXPECT_EQ(erroDeSchema(cancelamento, u"nfe-pl010/procEventoNFe_v1.00.xsd"_s).toStdString(), std::string());
        EXPECT_EQ(erroDeAssinatura(cancelamento, u"infEvento"_s).toStdString(), std::string());
        testsupport::guardaArquivoArtefato(u"fiscal-consnfe/cancelamento/"_s + QFileInfo(cancelamento).fileName(),
                                           cancelamento);
        // A cancelled note is not cancelled again, nor its stock put back twice.
        lista->Aba = 2;
        // Tab 2 lists status 3, where the note now belongs. No dialog is scripted for this third
        // call, and the stock has to stay at 12, 8 or 10.
        lista->localiza();
        ASSERT_TRUE(lista->qryNFe.locate(u"CODIGO"_s, codigo));
        lista->Cancelar();
        EXPECT_EQ(estoque(1), c.depois1);
    }
    // One event file for each of the three cases; the attempts with the short reason left none.
    EXPECT_EQ(testenfe::arquivosSob(pastaDe(u"nfe/cancelamento"_s), u"-procEventoNFe.xml"_s).size(), 3u);
    // The authorisations, events and queries of the run, each valid (checked again at tear-down).
    EXPECT_GE(NFeFiscal::confereTrafego(u"nfe/salvar"_s, u"envEvento_v1.00.xsd"_s, u"retEnvEvento_v1.00.xsd"_s), 12);
}

// The range 10 to 12 meets three situations at once: 10 has no row, 11 is an open note, and 12
// exists only in series 2.
TEST_F(ListaNFe, VoidingMarksTheTypedSeriesAndNeverAnAuthorisedNote)
{
    // Company and terminal carry different series, 1 and 9, so the prepared form shows which of
    // them it took.
    executa(u"update EMPRESA set NFE_SERIE = 1 where CODIGO = 1"_s);
    terminal(u"SERIE = '9'"_s);
    const int aberta = nota(11, u"1"_s);
    // Number 12 of another series, authorised: none of this voiding's business.
    const int outraSerie = nota(12, u"2"_s);
    executa(u"update NFE_MASTER set SERIE = '2' where CODIGO = :C"_s, {{u"C"_s, outraSerie}});

    fiscal::TfrmConsNFe::Inutilizacao d = lista->PreparaInutilizacao();
    EXPECT_EQ(d.Serie, u"1"_s) << "the NF-e series, not the terminal's";
    EXPECT_EQ(d.Modelo, u"55"_s);
    EXPECT_EQ(d.Ano, u"2026"_s);
    EXPECT_EQ(d.Justificativa, u"QUEBRA DE SEQUÊNCIA DE NUMERAÇÃO"_s);
    d.NumeroInicial = u"10"_s;
    d.NumeroFinal = u"12"_s;
    d.Justificativa = u"Numeros pulado"_s; // 14 characters
    dialogos->expectInformation(u"Justificativa de Inutilização deve ter mais de 15 caracteres!"_s);
    lista->Inutilizar(d);
    EXPECT_EQ(valor(u"select count(*) from NFE_MASTER where SITUACAO = '5'"_s).toInt(), 0);

    d.Justificativa = u"Numeros pulados"_s; // 15
    dialogos->expectInformation(u"Inutilizado com sucesso!"_s);
    // Number 11 turns from open to voided. Numbers 10 and 12 get new rows in series 1, while the
    // authorised 12 of series 2 keeps its status.
    lista->Inutilizar(d);
    EXPECT_EQ(coluna(u"NFE_MASTER"_s, u"SITUACAO"_s, aberta), u"5"_s);
    EXPECT_EQ(coluna(u"NFE_MASTER"_s, u"SITUACAO"_s, outraSerie), u"2"_s);
    // Leaving out the code of note 11 shows only the rows the voiding inserted. They carry a fixed
    // text in place of a key and a total of zero.
    EXPECT_EQ(testsupport::isql(database().path(),
                                u"select NUMERO || '|' || trim(SERIE) || '|' || trim(MODELO) || '|' || trim(CHAVE) || '|' "
                                "|| FKEMPRESA || '|' || TOTAL from NFE_MASTER where SITUACAO = '5' and CODIGO <> %1 "
                                "order by NUMERO;"_s.arg(aberta))
                  .join(u' ')
                  .simplified(),
              u"10|1|55|CHAVE NÃO GERADA|1|0.00 12|1|55|CHAVE NÃO GERADA|1|0.00"_s);
    EXPECT_EQ(lista->PreparaInutilizacao().NumeroInicial, u"10"_s) << "the numbers as last typed";

    // A range over an authorised note of the series leaves it alone and says so.
    const int autorizada = nota(21, u"2"_s);
    // First and last number are the same, a range of one.
    d.NumeroInicial = d.NumeroFinal = u"21"_s;
    dialogos->expectInformation(u"As NF-e 21 estão autorizadas ou canceladas"_s);
    lista->Inutilizar(d);
    EXPECT_EQ(coluna(u"NFE_MASTER"_s, u"SITUACAO"_s, autorizada), u"2"_s);
    // The authority's answer and the voiding proof are kept.
    QStringList respostas = arquivos(u"-inu.xml"_s);
    // A request file ends in -ped-inu.xml and therefore also matches -inu.xml. It is taken out so
    // that only the answers are counted: one for 10 to 12, one for 21, none for the short
    // justification.
    respostas.removeIf([](const QString &a) { return a.endsWith(u"-ped-inu.xml"_s); });
    EXPECT_EQ(respostas.size(), 2) << "one answer per voiding sent";
    EXPECT_FALSE(arquivos(u"-procInutNFe.xml"_s).isEmpty());
    for (const QString &arquivo : arquivos(u"-procInutNFe.xml"_s))
        EXPECT_EQ(erroDeSchema(arquivo, u"nfe-pl010/procInutNFe_v4.00.xsd"_s).toStdString(), std::string());
}

TEST_F(ListaNFe, RecoveryStoresTheAuthorisationAndAFailureIsShown)
{
    const int codigo = nota(601, u"4"_s, {}, true);
    // The key is overwritten and the protocol emptied, so that both values found afterwards must
    // have been written by the recovery.
    executa(u"update NFE_MASTER set CHAVE = 'CHAVE ANTERIOR', PROTOCOLO = null where CODIGO = :C"_s, {{u"C"_s, codigo}});
    posicionaNota(codigo);
    lista->Recuperar();
    const QString chave = nfe->DAZuNFe.NotasFiscais()[0].NumID();
    EXPECT_EQ(linhaPorIsql(u"NFE_MASTER"_s, codigo), u"2|"_s + sefaz->protocolo(chave) + u'|' + chave);

    // A document the authority never received: its answer is shown to the user.
    nfe->ConfiguraNFe(u"NFe"_s);
    // The recovery above left its note loaded; the list is cleared so that the new document is the
    // only one to be signed.
    nfe->DAZuNFe.NotasFiscais().Clear();
    nfe::NotaFiscal &n = nfe->DAZuNFe.NotasFiscais().Add();
    testenfe::amostraParaHomologacao(n, 602, 55);
    // Signing comes before XML() is read, as the stored document has to be the signed one. It is
    // not sent, so the authority does not know it.
    nfe->DAZuNFe.NotasFiscais().Assinar();
    const int desconhecida = gravaNFe(n.XML(), u"4"_s, 602);
    // The list filters by period, so the note gets a date inside it before the list is placed on
    // it.
    executa(u"update NFE_MASTER set DATA_EMISSAO = '2026-03-04' where CODIGO = :C"_s, {{u"C"_s, desconhecida}});
    posicionaNota(desconhecida);
    dialogos->expectError();
    lista->Recuperar();
    // The note stays a duplicate, the status in which recovery is still offered.
    EXPECT_EQ(coluna(u"NFE_MASTER"_s, u"SITUACAO"_s, desconhecida), u"4"_s);
}

TEST_F(ListaNFe, AFailureReachesTheShopsChatOnlyWhenConfigured)
{
    // The recovery of a document the authority never received fails; the user is told each time.
    nfe->ConfiguraNFe(u"NFe"_s);
    nfe->DAZuNFe.NotasFiscais().Clear();
    nfe::NotaFiscal &n = nfe->DAZuNFe.NotasFiscais().Add();
    testenfe::amostraParaHomologacao(n, 602, 55);
    nfe->DAZuNFe.NotasFiscais().Assinar();
    // The key is kept to check at the end that the report sent to the chat does not contain it.
    const QString chave = n.NumID();
    const int desconhecida = gravaNFe(n.XML(), u"4"_s, 602);
    executa(u"update NFE_MASTER set DATA_EMISSAO = '2026-03-04' where CODIGO = :C"_s, {{u"C"_s, desconhecida}});
    testsupport::SimuladorTelegram bot(u"123456:ABCDEF"_s, u"-1001"_s);

    posicionaNota(desconhecida);
    dialogos->expectError();
    lista->Recuperar();
    // get() may be called only on a valid future. It also waits until the report is finished, so
    // the bot's requests can be counted right after it.
    ASSERT_TRUE(lista->UltimoRelato.valid());
    EXPECT_FALSE(lista->UltimoRelato.get());
    EXPECT_TRUE(bot.pedidos().isEmpty()) << "no report without the shop's own settings";

    // Once stored, these settings are the only difference from the first attempt. The server
    // points to the simulator, whose token and chat are the same.
    core::ConfiguracaoTelegram c;
    c.token = u"123456:ABCDEF"_s;
    c.chat = u"-1001"_s;
    c.servidor = bot.servidor();
    c.grava();
    posicionaNota(desconhecida);
    dialogos->expectError();
    lista->Recuperar();
    ASSERT_TRUE(lista->UltimoRelato.get());
    ASSERT_EQ(bot.pedidos().size(), 1);
    const QString chegou = testsupport::SimuladorTelegram::membro(bot.pedidos().first(), u"text"_s);
    EXPECT_TRUE(chegou.contains(u"Origem: TfrmConsNFe.RecuperaNFe"_s)) << chegou.toStdString();
    // The chat learns where the failure happened, but the access key of the note stays out of the
    // message.
    EXPECT_FALSE(chegou.contains(chave)) << chegou.toStdString();
    EXPECT_EQ(coluna(u"NFE_MASTER"_s, u"SITUACAO"_s, desconhecida), u"4"_s);
}

TEST_F(ListaNFe, WhatsAppSetsTheColumnsForElevenDigitsOnly)
{
    // The files are written under the program folder, which is moved to the temporary one for this
    // test.
    const base::ProgramFolderOverride programa(pasta.path());
    const int codigo = nota(701, u"2"_s, {}, true);
    posicionaNota(codigo);
    QString numero = u"(11) 9876-5432"_s; // 10 digits
    // The lambda holds the variable by reference, so giving numero another value below changes the
    // next answer without a new callback.
    lista->PedeNumeroWhatsApp = [&numero] { return numero; };
    dialogos->expectError(u"Número invalido"_s);
    lista->EnviaWhatsApp();
    // In SQL one null makes the whole joined text null. With coalesce, untouched columns read as 0
    // followed by nothing.
    EXPECT_EQ(valor(u"select coalesce(ENVIO_WHATS_STATUS, 0) || '|' || coalesce(NUMERO_WHATSAPP, '') from NFE_MASTER "
                    "where CODIGO = :C"_s,
                    {{u"C"_s, codigo}})
                  .toString(),
              u"0|"_s);

    numero = u"(11) 98765-4321"_s;
    dialogos->expectInformation(u"Sua NFe será enviada para o Número informado."_s);
    lista->EnviaWhatsApp();
    // From here on this string hides the fixture's folder of the same name.
    const QString pasta = base::pathJoin(base::programFolder(), u"PDF"_s) + u"/"_s;
    const QString nome = pasta + u"NFe Numero 701 Serie 1"_s;
    // The number is stored as digits only. The PDF path is kept without its extension, unlike the
    // XML path, although the file on disk ends in .pdf.
    EXPECT_EQ(valor(u"select ENVIO_WHATS_STATUS || '|' || NUMERO_WHATSAPP || '|' || PATH_PDF_WHATS || '|' || PATH_XML_WHATS "
                    "from NFE_MASTER where CODIGO = :C"_s,
                    {{u"C"_s, codigo}})
                  .toString(),
              u"1|11987654321|"_s + nome + u'|' + nome + u".xml"_s);
    EXPECT_TRUE(QFileInfo::exists(nome + u".pdf"_s));
    EXPECT_TRUE(QFileInfo::exists(nome + u".xml"_s));

    // A closed query counts as no note selected, and the user is told so.
    lista->qryNFe.close();
    dialogos->expectInformation(u"Nenhuma NFe Selecionada."_s);
    lista->EnviaWhatsApp();
}

TEST_F(ListaNFe, EmailToTheClientCarriesXmlAndDanfe)
{
    // Capitals are used on purpose: the form shows the address as registered, while the envelope
    // carries it in lower case.
    executa(u"update PESSOA set EMAIL1 = 'Cliente@Exemplo.com.br' where CODIGO = 1"_s);
    const int codigo = nota(801, u"2"_s, {}, true);
    testsupport::SmtpTestServer servidor;
    // The password is stored in its protected form, and the port is the one the test server
    // listens on.
    parametros(u"EMAILHOST = '127.0.0.1', EMAILPORTA = :P, EMAILUSER = 'Loja@Teste.com.br', EMAILSENHA = :S, "
               "EMAILSSL = 'N'"_s,
               {{u"P"_s, QString::number(servidor.port())}, {u"S"_s, security::protectSecret(u"senha-do-email"_s)}});
    // Closing the dataset drops the settings it may have loaded, so the new mail settings are read
    // at the next opening.
    dados->qryConfig.close();
    posicionaNota(codigo);
    core::TFrmEmail email(*dados);
    lista->PreparaEmail(email);
    EXPECT_EQ(email.vTipo, u"NFE"_s);
    EXPECT_EQ(email.edtEmail, u"Cliente@Exemplo.com.br"_s);
    EXPECT_EQ(email.EdtAssunto, u"NFE nº801"_s);
    EXPECT_EQ(email.edtMensagem, u"SEGUE EM ANEXO XML E DANFE NFE nº801"_s);
    // The form is filled by PreparaEmail() first, then shown, then sent; the message about the
    // sent mail is scripted before the click.
    email.FormShow();
    dialogos->expectInformation(u"E-mail Enviado"_s);
    ASSERT_TRUE(email.btnEmailClick());
    const QList<testsupport::ReceivedMail> recebidas = servidor.messages();
    ASSERT_EQ(recebidas.size(), 1);
    EXPECT_EQ(recebidas[0].rcptTo, QList<QByteArray>{"cliente@exemplo.com.br"});
    EXPECT_TRUE(recebidas[0].data.contains("application/xml"));
    EXPECT_TRUE(recebidas[0].data.contains("application/pdf"));
}

TEST_F(ListaNFe, PrintWritesTheAuthorisedPdfAndTheReportPreviewsTheList)
{
    // The report folder of the build is linked into the temporary folder, because the next line
    // makes that one the program folder.
    ASSERT_TRUE(QFile::link(QStringLiteral(RIDA_BIN_DIR "/Relatorio"), pasta.file(u"Relatorio"_s)));
    const base::ProgramFolderOverride programa(pasta.path());
    const int codigo = nota(901, u"2"_s, {}, true);
    nota(902, u"2"_s);
    posicionaNota(codigo);
    lista->Imprimir();
    // The key becomes part of a file name, so padding from the column must not get into it.
    const QString chave = coluna(u"NFE_MASTER"_s, u"CHAVE"_s, codigo).trimmed();
    EXPECT_TRUE(QFileInfo::exists(pastaDe(u"nfe/pdf"_s) + u"/"_s + chave + u"-nfe.pdf"_s))
        << arquivos(u".pdf"_s).join(u' ').toStdString();

    // The handler keeps the prepared pages instead of showing them. It writes to a local variable,
    // so the former handler must be back in place before the test ends.
    std::shared_ptr<const report::PreparedReport> paginas;
    const report::PreviewHandler anterior =
        report::setPreviewHandler([&paginas](std::shared_ptr<const report::PreparedReport> p) { paginas = std::move(p); });
    lista->Relatorio();
    report::setPreviewHandler(anterior);
    ASSERT_TRUE(paginas);
    EXPECT_TRUE(paginas->notice.isEmpty()) << paginas->notice.toStdString();
    EXPECT_EQ(paginas->pageCount(), 1);
    // The sheet is flattened to plain text, one line for each row, so the expected words are found
    // wherever the layout puts them.
    QString texto;
    for (const QStringList &linha : paginas->sheet)
        texto += linha.join(u' ') + u'\n';
    for (const QString &esperado : {u"SITUAÇÃO -->TRANSMITIDA"_s, u"901"_s, u"902"_s, u"Total -->"_s})
        EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << "\n" << texto.toStdString();
}

// The whole road: a note typed in the editor and sent (cStat 100), then from the list two
// correction letters and the cancellation, the stock its item took out put back.
TEST_F(ListaNFe, TheWholeRoad_EditorSendsTheListCorrectsAndCancels)
{
    executa(u"update EMPRESA set N_INICIAL_NFE = 500, NFE_SERIE = 1, CNAE = '4723700', INFORMAR_GTIN = 'N', "
            "PUXA_CFOP_PRODUTO = 'N', ENVIAR_EMAIL_NFE = 'N' where CODIGO = 1"_s);
    parametros(u"FORMAEMISSAO = 0, TRANSPORTADOR_PADRAO = 1, GERA_FI_ES = 'S'"_s);
    // The client bears the name that the tax authority prescribes for the recipient in its test
    // environment.
    executa(u"insert into PESSOA (EMPRESA, CODIGO, TIPO, RAZAO, CNPJ, IE, ISENTO, ENDERECO, NUMERO, BAIRRO, MUNICIPIO, "
            "CODMUN, UF, CEP, FONE1, EMAIL1, CLI, FUN, FORN, ADM, FAB, TRAN, ATIVO, DT_CADASTRO) values (1, 7, "
            "'JURÍDICA', 'NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL', '11.222.333/0001-81', '', '2', "
            "'RUA AUGUSTA', '77', 'CONSOLACAO', 'SAO PAULO', 3550308, 'SP', '01305000', '(11) 3255-0000', "
            "'compras@cliente.com.br', 'S', 'N', 'N', 'N', 'N', 'N', 'S', '2026-01-02')"_s);
    // Carrier 1 is the default named in the settings above, so its row has to exist.
    executa(u"insert into TRANSPORTADORA (CODIGO, NOME, PESSOA, CNPJ, IE, ENDERECO, CIDADE, UF, EMPRESA) values "
            "(1, 'SEM TRANSPORTADORA', 'JURÍDICA', '', '', '', '', 'SP', 1)"_s);
    executa(u"update PRODUTO set PR_VENDA = 12.50, CSTIPI = '99' where CODIGO = 1"_s);
    fiscal::TfrmCadNFe editor(*dados);
    editor.NovaNota();
    editor.cabecalho[u"ID_CLIENTE"_s] = 7;
    editor.cabecalho[u"CFOP"_s] = u"5102"_s;
    // The header is saved before the item is added, and Gravar() closes the note. The code is read
    // after that, for the sending and for the list.
    ASSERT_TRUE(editor.GravaCabecalho());
    fiscal::ItemNFe item = editor.NovoItem(1, 2);
    editor.GravaItem(item);
    ASSERT_TRUE(editor.Gravar());
    const int codigo = editor.codigoNota;
    // Two units left with the item: 10 - 2 = 8. The cancellation at the end has to bring back
    // exactly these two.
    EXPECT_EQ(estoque(1), 8.0);

    fiscal::TransmissaoNFe envio(*dados);
    // The sending uses a component of its own, which must be given the simulator's certificate
    // authority for the TLS connection.
    envio.Componente().SSL().ArquivoCA = sefaz->caFile();
    // The questions are scripted in the order they come: no preview, then yes to sending, then the
    // notice of success.
    dialogos->expectQuestion(false, u"Deseja Visualizar a NFe?"_s);
    dialogos->expectQuestion(true, u"Deseja Enviar a NFe?"_s);
    dialogos->expectInformation(u"Nota Transmitida com sucesso!!"_s);
    envio.Transmitir(codigo);
    const QString chave = linhaPorIsql(u"NFE_MASTER"_s, codigo).section(u'|', 2);
    ASSERT_EQ(linhaPorIsql(u"NFE_MASTER"_s, codigo), u"2|"_s + sefaz->protocolo(chave) + u'|' + chave);

    posicionaNota(codigo);
    EXPECT_TRUE(lista->EnviaCarta(u"Corrige o endereco de entrega do destinatario"_s));
    EXPECT_TRUE(lista->EnviaCarta(u"Corrige a quantidade de volumes transportados"_s));
    EXPECT_EQ(valor(u"select list(SEQUENCIA) from NFE_CARTA where FK_NFE = :C"_s, {{u"C"_s, codigo}}).toString(), u"1,2"_s);
    dialogos->expect(Kind::Input, u"Cliente desistiu da compra"_s, u"Justificativa do Cancelamento"_s);
    dialogos->expectInformation(u"Cancelamento realizado com sucesso!"_s);
    lista->Cancelar();
    EXPECT_EQ(linhaPorIsql(u"NFE_MASTER"_s, codigo).section(u'|', 0, 0), u"3"_s);
    EXPECT_EQ(estoque(1), 10.0);
    const QString cancelamento =
        gravaTemporario(chave + u"-procEventoNFe-cancelamento.xml"_s, coluna(u"NFE_MASTER"_s, u"XML_CANCELAMENTO"_s, codigo));
    EXPECT_EQ(erroDeSchema(cancelamento, u"nfe-pl010/procEventoNFe_v1.00.xsd"_s).toStdString(), std::string());
    EXPECT_EQ(erroDeAssinatura(cancelamento, u"infEvento"_s).toStdString(), std::string());
    testsupport::guardaArquivoArtefato(u"fiscal-consnfe/caminho/"_s + QFileInfo(cancelamento).fileName(), cancelamento);
}

} // namespace
