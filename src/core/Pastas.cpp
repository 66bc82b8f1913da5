// The working folders next to the executable and the back-fill of the name columns of documents.
#include "core/Dados.h"

#include "platform/base/Paths.h"
#include "platform/db/UnitOfWork.h"

#include <QDir>

namespace core {

namespace {

// Parents come before their children.
const char *const kPastas[] = {
    "Temp", "Sped",
    "CTe", "CTe/Enviadas", "CTe/PDF", "CTe/Eventos", "CTe/Inutilizacao",
    "NFe", "NFe/Inutilizacao",
    "MDFe", "MDFe/MDFe", "MDFe/Evento", "MDFe/Salvar", "MDFe/PDF",
    "CFe", "CFe/PDF", "CFe/Venda", "CFe/Cancelamento", "CFe/Envio", "CFe/Schemas", "CFe/Remessa",
    "MFe", "MFe/Entrada", "MFe/Saida",
};

struct Preenchimento {
    const char *tela;
    const char *cabecalho[3]; // reading statement lines
    const char *atualizaCabecalho;
    const char *itens[3];
    const char *atualizaItens;
};

// The item update touches only items still without a description: descriptions already stored
// on issued documents must stay as they were printed.
const Preenchimento kPreenchimentos[] = {
    {"compra",
     {"select co.id as codigo, pes.razao from compra co", "left join pessoa pes on pes.codigo = Co.fornecedor", "where co.nome is null "},
     "update compra set nome=:nome where id=:codigo",
     {"select ci.fk_produto as codigo, pro.descricao from compra_itens ci", "left join produto pro on pro.codigo = Ci.FK_PRODUTO", "where ci.descricao is null "},
     "update COMPRA_ITENS set descricao=:nome where fk_produto=:codigo and descricao is null"},
    {"orcamento",
     {"select co.codigo, pes.razao from ORCAMENTO co", "left join pessoa pes on pes.codigo = co.fk_cliente", "where co.cliente is null "},
     "update orcamento set cliente=:nome where codigo=:codigo",
     {"select oi.fk_produto as codigo, pro.descricao from orcamento_item oi", "left join produto pro on pro.codigo = oi.FK_PRODUTO", "where oi.descricao is null "},
     "update orcamento_item set descricao=:nome where fk_produto=:codigo and descricao is null"},
    {"os",
     {"select os.codigo, pes.razao from OS_MASTER os", "left join pessoa pes on pes.codigo = os.fk_cliente", "where os.nome is null "},
     "update OS_MASTER set nome=:nome where codigo=:codigo",
     {"select od.fk_produto as codigo, pro.descricao from OS_DETALHE od", "left join produto pro on pro.codigo = od.FK_PRODUTO", "where od.discriminacao is null "},
     "update OS_DETALHE set discriminacao=:nome where fk_produto=:codigo and discriminacao is null"},
    {"nfe",
     {"select NM.codigo, pes.razao from NFE_MASTER NM", "left join pessoa pes on pes.codigo = NM.id_cliente", "where NM.nome is null "},
     "update NFE_MASTER set nome=:nome where codigo=:codigo",
     {"select nd.ID_produto as codigo, pro.descricao from NFE_DETALHE nd", "left join produto pro on pro.codigo = nd.ID_PRODUTO", "where nd.descricao is null "},
     "update NFE_DETALHE set descricao=:nome where ID_produto=:codigo and descricao is null"},
};

QStringList linhas(const char *const (&l)[3])
{
    return {QString::fromUtf8(l[0]), QString::fromUtf8(l[1]), QString::fromUtf8(l[2])};
}

} // namespace

void TDados::CriaPastas()
{
    const QDir programa(base::programFolder());
    for (const char *pasta : kPastas) {
        const QString nome = QString::fromLatin1(pasta);
        if (!programa.exists(nome))
            programa.mkdir(nome); // a folder that cannot be made is left out; its users say so
    }
}

void TDados::preencheNomes(const QStringList &leitura, const QString &atualizacao)
{
    // Statements of its own: the rows are read whole before the updates run, and no other
    // lookup can move them.
    db::Query nomes(Conexao);
    nomes.setReadOnly(true);
    nomes.setSql(leitura);
    nomes.open();
    db::Query atualiza(Conexao);
    atualiza.setSql(atualizacao);
    db::unitOfWork(Conexao, [&] {
        for (nomes.first(); !nomes.eof(); nomes.next()) {
            atualiza.paramByName(QStringLiteral("nome")).setValue(nomes.field(1).value());
            atualiza.paramByName(QStringLiteral("codigo")).setAsInteger(nomes.field(0).asInteger());
            atualiza.execSQL();
        }
    });
}

void TDados::AjustaCamposNovos(const QString &tela)
{
    for (const Preenchimento &p : kPreenchimentos) {
        if (tela != QLatin1String(p.tela))
            continue;
        try {
            preencheNomes(linhas(p.cabecalho), QString::fromUtf8(p.atualizaCabecalho));
            preencheNomes(linhas(p.itens), QString::fromUtf8(p.atualizaItens));
        } catch (const base::Error &e) {
            throw base::Error(e.message());
        }
    }
}

} // namespace core
