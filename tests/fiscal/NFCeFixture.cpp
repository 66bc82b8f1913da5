// Builders of the NFC-e screen's tests.
#include "NFCeFixture.h"

#include "documents/nfe/NotasFiscais.h"
#include "support/sefazlocal/ProgramaTeste.h"
#include "support/Produto.h"

namespace fiscaltest {

// Fills the test database with a company, a terminal, tax rates and payment forms, then builds the
// stock module and the NFC-e screen logic on top. The builders write products, sales and receipts
// straight into the tables, so a test can start from a stored state without going through a sale.
// Products must exist before a receipt uses them, because recibo copies their tax data. autoriza
// and preenche first call posiciona, since the screen logic works on the current row of its list;
// TearDown checks the saved traffic and takes the objects down in reverse.
void NFCeTeste::SetUp()
{
    NFeFiscal::SetUp();
    executa(u"update EMPRESA set CNPJ = '34.128.745/0001-52', IE = '803.879.214.167', RAZAO = 'ALIMENTOS LTDA', "
            "FANTASIA = 'ALIMENTOS SAUDAVEIS', ENDERECO = 'RUA FONSECA', NUMERO = '2', BAIRRO = 'DISTRITO III', "
            "ID_CIDADE = 3549102, CIDADE = 'SAO JOAO DA BOA VISTA', UF = 'SP', ID_UF = 35, CEP = '13877123', "
            "FONE = '(19)1234-5678', CRT = 3, INFORMAR_GTIN = 'S', EXIBE_ESTOQUE_FISCAL = 'S', "
            "RESPONSAVEL_TECNICO = 'N', OBSNFCE = 'OBRIGADO PELA PREFERENCIA' where CODIGO = 1"_s);
    parametros(u"CLIENTE_PADRAO = 1, TIPO_APLICATIVO = 'N'"_s);
    terminal(u"SERIE = '1', TIPOIMPRESSORA = '0'"_s);
    // The only IBPT row, for the NCM that produto gives by default. A test that needs a missing
    // row just changes the product's NCM.
    executa(u"insert into IBPT (CODIGO, EX, TIPO, DESCRICAO, NACIONALFEDERAL, IMPORTADOSFEDERAL, ESTADUAL, MUNICIPAL) "
            "values ('21069090', '', '0', 'PREPARACOES ALIMENTICIAS', '13.45', '15.45', '18.00', '0.00')"_s);
    // Each kind letter appears once, because venda finds the form's CODIGO by its TIPO.
    const QList<QPair<int, QString>> formas{{1, u"D"_s},  {2, u"Q"_s},  {3, u"C"_s},  {4, u"E"_s},  {5, u"F"_s},
                                            {6, u"R"_s},  {7, u"P"_s},  {8, u"B"_s},  {9, u"I"_s},  {10, u"T"_s},
                                            {11, u"N"_s}, {12, u"X"_s}, {13, u"V"_s}, {14, u"A"_s}, {15, u"O"_s}};
    for (const auto &f : formas)
        executa(u"insert into FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO, ATIVO) values (:C, :D, :T, 'S')"_s,
                {{u"C"_s, f.first}, {u"D"_s, u"FORMA "_s + f.second}, {u"T"_s, f.second}});
    // Created before tela, which is built from it.
    estoque = std::make_unique<core::TDMEstoque>(*dados);
    tela = std::make_unique<fiscal::TfrmNFCe>(*dados, *nfe, *estoque);
}

int NFCeTeste::confereTrafego()
{
    return NFeFiscal::confereTrafego(u"nfce/salvar"_s);
}

void NFCeTeste::TearDown()
{
    // Runs before anything is taken down. tela then goes before the estoque it was built from, and
    // the base class comes last.
    confereTrafego();
    tela.reset();
    estoque.reset();
    NFeFiscal::TearDown();
}

void NFCeTeste::produto(int codigo, const QString &atribuicoes, const QVariantMap &valores)
{
    testsupport::Produto p;
    p.codigo = codigo;
    p.qtd = 10;
    p.fiscal = 10.0;
    p.ncm = u"21069090"_s;
    p.descricao = u"BISCOITO %1"_s.arg(codigo);
    testsupport::makeProduto(dados->Conexao, p);
    // The code is inserted last and replaces any COD in the caller's map, so the update cannot hit
    // another product.
    QVariantMap v = valores;
    v.insert(u"COD"_s, codigo);
    executa(u"update PRODUTO set CSTICMS = '000', CSTS = '01', CSOSN = '102', ALIQ_ICM = 18, ALIQ_PIS = 1.65, "
            "ALIQ_COF = 7.6, CFOP = '5102', UNIDADE = 'UN', ORIGEM = '0', CODBARRA = '7891000315507', "
            "COMBUSTIVEL = 'N', TIPO = 'REVENDA' where CODIGO = :COD"_s,
            {{u"COD"_s, codigo}});
    // Runs after the defaults so that the caller's values win, for example NCM = '99999999' over
    // 21069090. The assignments are pasted into the SQL as text; values may instead be named
    // parameters supplied in valores. Without assignments the statement would have an empty set
    // clause, so it is skipped.
    if (!atribuicoes.isEmpty())
        executa(u"update PRODUTO set "_s + atribuicoes + u" where CODIGO = :COD"_s, v);
}

int NFCeTeste::venda(const QList<Item> &itens, const QList<QPair<QString, QString>> &pagamentos,
                     const QString &dinheiro)
{
    // One above the highest code, or 1 in an empty table.
    const int codigo = valor(u"select coalesce(max(CODIGO), 0) + 1 from VENDAS_MASTER"_s).toInt();
    // Each line is rounded to cents before its discount is taken off: 2 x 18.90 = 37.80, less
    // 1.80, adds 36.00.
    base::Currency total;
    for (const Item &i : itens)
        total += (base::Currency::fromString(i.qtd) * base::Currency::fromString(i.preco)).round(2) -
                 base::Currency::fromString(i.desconto);
    // SUBTOTAL and TOTAL both get the sum after discounts and DESCONTO stays 0; the discounts are
    // kept on the item rows. TROCO is 0 whatever cash is passed.
    executa(u"insert into VENDAS_MASTER (CODIGO, DATA_EMISSAO, ID_CLIENTE, FK_USUARIO, FK_CAIXA, FK_VENDEDOR, "
            "SUBTOTAL, DESCONTO, TOTAL, DINHEIRO, TROCO, SITUACAO, FKEMPRESA) "
            "values (:C, '2026-03-04', 1, 1, 1, 1, :T, 0, :T, :D, 0, 'F', 1)"_s,
            {{u"C"_s, codigo}, {u"T"_s, QVariant::fromValue(total)}, {u"D"_s, dinheiro}});
    int item = 0;
    for (const Item &i : itens)
        executa(u"insert into VENDAS_DETALHE (FKVENDA, ID_PRODUTO, ITEM, QTD, PRECO, VALOR_ITEM, VDESCONTO, TOTAL, "
                "SITUACAO) values (:V, :P, :I, :Q, :PR, :Q * :PR, :DS, :Q * :PR - :DS, 'F')"_s,
                {{u"V"_s, codigo}, {u"P"_s, i.produto}, {u"I"_s, ++item}, {u"Q"_s, i.qtd}, {u"PR"_s, i.preco},
                 {u"DS"_s, i.desconto}});
    // Payments are stored as given and not compared with the total, so the caller must make them
    // add up. The next code is read inside the loop so that it counts the row just inserted.
    for (const auto &pg : pagamentos) {
        const int forma = valor(u"select CODIGO from FORMA_PAGAMENTO where TIPO = :T"_s, {{u"T"_s, pg.first}}).toInt();
        const int fpg = valor(u"select coalesce(max(CODIGO), 0) + 1 from VENDAS_FPG"_s).toInt();
        executa(u"insert into VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, TIPO, VALOR) values (:C, :V, :F, :T, :VL)"_s,
                {{u"C"_s, fpg}, {u"V"_s, codigo}, {u"F"_s, forma}, {u"T"_s, pg.first}, {u"VL"_s, pg.second}});
    }
    return codigo;
}

int NFCeTeste::recibo(int numero, const QString &situacao, const QList<Item> &itens, int fkVenda,
                      const QString &dinheiro, const QString &xml)
{
    const int codigo = valor(u"select coalesce(max(CODIGO), 0) + 1 from NFCE_MASTER"_s).toInt();
    // Totals start at 0 and are summed from the items at the end; coalesce keeps them 0 for a
    // receipt without items. A fkVenda of 0 and an empty xml are stored as null, meaning no sale
    // and no document.
    executa(u"insert into NFCE_MASTER (CODIGO, NUMERO, SERIE, MODELO, CNF, SITUACAO, FKEMPRESA, ID_EMITENTE, "
            "ID_CLIENTE, CPF_NOTA, DATA_EMISSAO, DATA_SAIDA, SUBTOTAL, DESCONTO, OUTROS, TOTAL, DINHEIRO, TROCO, "
            "FK_VENDA, FK_CAIXA, FK_USUARIO, FK_VENDEDOR, OBSERVACOES, XML) values (:C, :N, '1', '65', '40718259', :S, "
            "1, 1, 1, '', '2026-03-04', '2026-03-04', 0, 0, 0, 0, :D, 0, :V, 1, 1, 1, '', :X)"_s,
            {{u"C"_s, codigo}, {u"N"_s, numero}, {u"S"_s, situacao}, {u"D"_s, dinheiro},
             {u"V"_s, fkVenda > 0 ? QVariant(fkVenda) : QVariant()}, {u"X"_s, xml.isEmpty() ? QVariant() : QVariant(xml)}});
    int item = 0;
    // Tax fields are copied from PRODUTO as they stand now, so later changes to the product do not
    // reach this row. CSTS fills both the PIS and the COFINS code. For an unknown product the
    // select finds no row and the item is not inserted.
    for (const Item &i : itens) {
        const int det = valor(u"select coalesce(max(CODIGO), 0) + 1 from NFCE_DETALHE"_s).toInt();
        executa(u"insert into NFCE_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, COD_BARRA, NCM, CFOP, CST, CSOSN, "
                "CST_PIS, CST_COFINS, TIPO, UNIDADE, QTD, PRECO, VALOR_ITEM, VDESCONTO, OUTROS) "
                "select :D, :F, :I, CODIGO, CODBARRA, NCM, CFOP, CSTICMS, CSOSN, CSTS, CSTS, 'R', UNIDADE, :Q, :PR, "
                ":Q * :PR, :DS, 0 from PRODUTO where CODIGO = :P"_s,
                {{u"D"_s, det}, {u"F"_s, codigo}, {u"I"_s, ++item}, {u"P"_s, i.produto}, {u"Q"_s, i.qtd},
                 {u"PR"_s, i.preco}, {u"DS"_s, i.desconto}});
    }
    // The header's totals as the sale closing leaves them: the sums of its items.
    executa(u"update NFCE_MASTER m set SUBTOTAL = (select coalesce(sum(VALOR_ITEM), 0) from NFCE_DETALHE where FKVENDA = m.CODIGO), "
            "DESCONTO = (select coalesce(sum(VDESCONTO), 0) from NFCE_DETALHE where FKVENDA = m.CODIGO), "
            "TOTAL = (select coalesce(sum(TOTAL), 0) from NFCE_DETALHE where FKVENDA = m.CODIGO) where CODIGO = :C"_s,
            {{u"C"_s, codigo}});
    return codigo;
}

void NFCeTeste::posiciona(int codigo, const QString &situacao)
{
    // The tab index is the position of the letter in LetrasDasAbas. The list must be read again
    // after the tab changes, before the receipt is searched for in it.
    tela->Aba = int(fiscal::TfrmNFCe::LetrasDasAbas().indexOf(situacao));
    tela->localiza();
    // A failed ASSERT leaves only this helper, and the caller goes on. It also requires a void
    // return type, so the helper cannot hand back a result.
    ASSERT_TRUE(tela->qryNFCe.locate(u"CODIGO"_s, codigo)) << "receipt " << codigo << " not listed";
}

void NFCeTeste::autoriza(int codigo)
{
    // The receipt may be in any listed state, so its tab is taken from the stored SITUACAO,
    // trimmed of padding.
    posiciona(codigo, coluna(u"NFCE_MASTER"_s, u"SITUACAO"_s, codigo).trimmed());
    // Both dialogs are announced before Transmitir raises them. Answering no to sending all limits
    // the send to the current row.
    dialogos->expectQuestion(false, u"Deseja Enviar Todos?"_s);
    dialogos->expectInformation(u"NFCe transmitido com sucesso!"_s);
    tela->Transmitir();
    ASSERT_EQ(coluna(u"NFCE_MASTER"_s, u"SITUACAO"_s, codigo).trimmed(), u"T"_s);
}

QString NFCeTeste::coluna(const QString &tabela, const QString &campo, int codigo)
{
    // Table and field names cannot be bound as parameters, so they are put into the text; the code
    // is bound. A null comes back as an empty string.
    return valor(u"select %1 from %2 where CODIGO = :C"_s.arg(campo, tabela), {{u"C"_s, codigo}}).toString();
}

QString NFCeTeste::preenche(int codigo, const QString &situacao)
{
    posiciona(codigo, situacao);
    nfe->ConfiguraNFe(u"NFCe"_s);
    // Taxes are recalculated before the document is filled, so that it carries the new values.
    tela->RecalculaImpostos(codigo);
    // Emptied first so that index 0 below is the document just filled, not one from an earlier
    // call.
    nfe->DAZuNFe.NotasFiscais().Clear();
    tela->PreencheNFCe(tela->qryNFCe.fieldByName(u"NUMERO"_s).asString());
    nfe::NotaFiscal &n = nfe->DAZuNFe.NotasFiscais()[0];
    // Signed before the XML is read, so the returned text includes the signature.
    n.Assinar();
    return n.XML();
}

} // namespace fiscaltest
