// Builders of the NF-e list's tests.
#include "ConsNFeFixture.h"

#include "documents/nfe/NotasFiscais.h"

namespace fiscaltest {

// The list is built on the data module and the NF-e module that the base SetUp creates, so it
// comes last. Its period is the whole of March 2026, which takes in the 4 March date that nota()
// writes.
void ConsNFeTeste::SetUp()
{
    NFCeTeste::SetUp();
    produto(1);
    produto(2);
    lista = std::make_unique<fiscal::TfrmConsNFe>(*dados, *nfe);
    lista->DataInicial = QDate(2026, 3, 1);
    lista->DataFinal = QDate(2026, 3, 31);
}

void ConsNFeTeste::TearDown()
{
    // Every request and answer the list's actions and the notes' authorisation left, against its
    // schema; each test's own checks say what was sent.
    NFeFiscal::confereTrafego(u"nfe/salvar"_s, u"envEvento_v1.00.xsd"_s, u"retEnvEvento_v1.00.xsd"_s);
    // Released before the base TearDown, because the list was built on objects the base class
    // still holds.
    lista.reset();
    NFCeTeste::TearDown();
}

// Stores the note in steps: authorise if asked, save the row, then fill in the fields the list
// reads. Without autorizar the XML, key and protocol stay empty, whatever the status says.
int ConsNFeTeste::nota(int numero, const QString &situacao, const QList<ItemNota> &itens, bool autorizar,
                       const QString &movimento)
{
    const QString xml = autorizar ? NFeFiscal::autoriza(numero) : QString();
    const int codigo = gravaNFe(xml, situacao, numero);
    QString chave, protocolo;
    if (autorizar) {
        // Key and protocol are read from the component's first note, so nothing may load another
        // one between autoriza() and here.
        nfe::NotaFiscal &n = nfe->DAZuNFe.NotasFiscais()[0];
        chave = n.NumID();
        protocolo = n.NFe().procNFe.nProt;
    }
    // The total is ten times the number, so note 101 is worth 1010 and tests can tell notes apart
    // by value. It is not the sum of the items.
    executa(u"update NFE_MASTER set DATA_EMISSAO = '2026-03-04', DATA_SAIDA = '2026-03-04', ID_CLIENTE = 1, "
            "MOVIMENTO = :M, TOTAL = :T, CHAVE = :CH, PROTOCOLO = :P where CODIGO = :C"_s,
            {{u"M"_s, movimento}, {u"T"_s, 10 * numero}, {u"CH"_s, chave}, {u"P"_s, protocolo}, {u"C"_s, codigo}});
    int item = 0;
    for (const ItemNota &i : itens) {
        // The next free key across all notes, while ITEM restarts at 1 for each note.
        const int chaveItem = valor(u"select coalesce(max(CODIGO), 0) + 1 from NFE_DETALHE"_s).toInt();
        executa(u"insert into NFE_DETALHE (CODIGO, FKNFE, ITEM, ID_PRODUTO, QTD, PRECO, TOTAL, UNIDADE, GERA_ES) "
                "values (:C, :N, :I, :P, :Q, 10, :T, 'UN', :G)"_s,
                {{u"C"_s, chaveItem}, {u"N"_s, codigo}, {u"I"_s, ++item}, {u"P"_s, i.produto}, {u"Q"_s, i.qtd},
                 {u"T"_s, 10 * i.qtd}, {u"G"_s, i.geraEs}});
    }
    return codigo;
}

void ConsNFeTeste::posicionaNota(int codigo)
{
    // Tabs count from 0 and statuses from 1: an authorised note, status 2, is on tab 1.
    lista->Aba = valor(u"select SITUACAO from NFE_MASTER where CODIGO = :C"_s, {{u"C"_s, codigo}}).toInt() - 1;
    lista->localiza();
    ASSERT_TRUE(lista->qryNFe.locate(u"CODIGO"_s, codigo)) << "note " << codigo << " not listed";
}

double ConsNFeTeste::estoque(int produto)
{
    return valor(u"select QTD_ATUAL from PRODUTO where CODIGO = :C"_s, {{u"C"_s, produto}}).toDouble();
}

} // namespace fiscaltest
