// The main menu: its registration in TELAS, the rights of the signed-in user, "Ajusta Menu"
// and the shortcut bar.
#include "apps/Ridadaroda/MenuPrincipal.h"

#include "core/Dados.h"
#include "apps/Ridadaroda/MenuItens.h"

#include "platform/base/Text.h"
#include "platform/db/UnitOfWork.h"
#include "platform/dialogs/Dialogs.h"

#include <QCoreApplication>

using namespace core;

namespace backoffice {

namespace {

// The deepest `nivel` the code handles, so depths run from 0 to 3. It sizes the constructor's
// table of last items and ends the loop in `ordemPorNivel`; a menu line deeper than this would
// index past that table.
constexpr int kNivelMaximo = 3;

// One TELAS row as read before any change: `codigo` addresses the row in later updates, while the
// other fields are compared with the menu to decide whether a write is needed.
struct TelaGravada {
    int codigo = 0;
    QString nome;
    int nivel = 0;
    int pai = 0;
};

// TELAS by TELA (exact, case-sensitive); the first row read wins for a name stored twice.
QHash<QString, TelaGravada> telasGravadas(TDados &dados)
{
    // This is the data module's own query, not a local one. It is closed first so that `open` runs
    // the select again and sees current rows, and it is left open on return.
    db::Query &telas = dados.qryTelas;
    telas.close();
    telas.open();
    QHash<QString, TelaGravada> porNome;
    for (telas.first(); !telas.eof(); telas.next()) {
        const QString tela = telas.fieldByName(QStringLiteral("TELA")).asString();
        if (tela.isEmpty() || porNome.contains(tela))
            continue;
        porNome.insert(tela, {telas.fieldByName(QStringLiteral("CODIGO")).asInteger(),
                              telas.fieldByName(QStringLiteral("NOME")).asString(),
                              telas.fieldByName(QStringLiteral("NIVEL")).asInteger(),
                              telas.fieldByName(QStringLiteral("PAI")).asInteger()});
    }
    return porNome;
}

} // namespace

// Flattens the line table into `m_itens`, deriving the tree from depth and order alone. Depths 0,
// 1, 2, 1 at indices 0 to 3 give `superior` -1, 0, 1, 0 and the same `pai` for all four. This
// needs each parent line to stand before its children in the table.
MenuPrincipal::MenuPrincipal()
{
    int separadores = 0;
    int topo = -1;
    std::vector<int> ultimoDoNivel(kNivelMaximo + 1, -1);
    for (const LinhaMenu &l : linhasMenuPrincipal()) {
        ItemMenu item;
        item.caption = QString::fromUtf8(l.caption);
        // Separators have no name of their own, so they are numbered N1, N2 and so on across the
        // whole menu. `separador()` reads the caption, which is why the caption is set first.
        item.nome = item.separador() ? QStringLiteral("N%1").arg(++separadores) : QString::fromUtf8(l.nome);
        item.nivel = l.nivel;
        if (l.nivel == 0)
            ++topo;
        item.pai = topo;
        // The parent is the latest item one depth up, so this entry must be read before the
        // current item is recorded under its own depth.
        item.superior = l.nivel == 0 ? -1 : ultimoDoNivel[size_t(l.nivel - 1)];
        item.visivel = item.nome != QLatin1String("MnSoftHouse");
        ultimoDoNivel[size_t(l.nivel)] = int(m_itens.size());
        m_itens.push_back(item);
    }
    const std::pair<const char *, const char *> atalhos[] = {
        {"Pessoas", "MnContatos"},   {"Produtos", "MnProdutos"},   {"Compras", "MnCompra"},
        {"Vendas", "MnListadeVendas"}, {"Orçamento", "MnOrcamento"}, {"Caixa", "MnLivroCaixa"},
        {"PDV", "MnPDV"},            {"NFCe", "MnNFCe"},           {"NFe", "MnNFe"},
        {"Á Receber", "MnContasReceber"}, {"Á Pagar", "MnContasPagar"}, {"Sair", ""}};
    for (const auto &[caption, item] : atalhos)
        m_botoes.push_back({QString::fromUtf8(caption), QString::fromUtf8(item), true});
}

// The returned pointer points into `m_itens`, so it holds only while that vector is not resized.
// The comparison is case-sensitive.
ItemMenu *MenuPrincipal::item(const QString &nome)
{
    for (ItemMenu &i : m_itens)
        if (i.nome == nome)
            return &i;
    return nullptr;
}

const ItemMenu *MenuPrincipal::item(const QString &nome) const
{
    return const_cast<MenuPrincipal *>(this)->item(nome);
}

std::vector<int> MenuPrincipal::doNivel(int nivel) const
{
    std::vector<int> indices;
    for (int i = 0; i < int(m_itens.size()); ++i)
        if (m_itens[size_t(i)].nivel == nivel)
            indices.push_back(i);
    return indices;
}

std::vector<int> MenuPrincipal::filhos(int indice) const
{
    std::vector<int> indices;
    for (int i = 0; i < int(m_itens.size()); ++i)
        if (m_itens[size_t(i)].superior == indice)
            indices.push_back(i);
    return indices;
}

// Breadth-first order with menu order kept inside each depth: depths 0, 1, 2, 1, 0 give indices 0,
// 4, 1, 3, 2.
std::vector<int> MenuPrincipal::ordemPorNivel() const
{
    std::vector<int> ordem;
    for (int nivel = 0; nivel <= kNivelMaximo; ++nivel)
        for (int i : doNivel(nivel))
            ordem.push_back(i);
    return ordem;
}

QString MenuPrincipal::nomeSemAcento(const QString &caption)
{
    return base::removeAccents(caption);
}

QSet<int> MenuPrincipal::InsereTela(TDados &dados)
{
    QSet<int> novas;
    try {
        // The whole menu is one unit: the screens stored so far and the new ones, or none.
        db::unitOfWork(dados.Conexao, [&] {
            QHash<QString, TelaGravada> gravadas = telasGravadas(dados);
            for (int i : ordemPorNivel()) {
                const ItemMenu &it = m_itens[size_t(i)];
                // The comparison below must use the unaccented form, since that is what NOME
                // holds; with the raw caption, an accented item would look changed on every run
                // and be rewritten.
                const QString nome = nomeSemAcento(it.caption);
                const auto achada = gravadas.constFind(it.nome);
                if (achada != gravadas.constEnd()) {
                    // A known screen keeps its code and FLAG; it is written only when it changed.
                    const TelaGravada &t = *achada;
                    if (t.nome == nome && t.nivel == it.nivel && t.pai == it.pai)
                        continue;
                    dados.Conexao.execSQL(QStringLiteral("update TELAS set TELA=:TELA, NOME=:NOME, NIVEL=:NIVEL, PAI=:PAI where CODIGO=:CODIGO"),
                                          {{QStringLiteral("TELA"), it.nome}, {QStringLiteral("NOME"), nome},
                                           {QStringLiteral("NIVEL"), it.nivel}, {QStringLiteral("PAI"), it.pai},
                                           {QStringLiteral("CODIGO"), t.codigo}});
                } else if (!it.separador()) {
                    // A plain insert under the next free code: a code another terminal took meanwhile
                    // is refused by the key and the next one is tried, never overwritten.
                    const int codigo = dados.InsereNumerado(QStringLiteral("TELAS"), QStringLiteral("CODIGO"), [&](int chave) {
                        dados.Conexao.execSQL(QStringLiteral("insert into TELAS (CODIGO, TELA, NIVEL, PAI, NOME, FLAG) "
                                                             "values (:CODIGO, :TELA, :NIVEL, :PAI, :NOME, 'S')"),
                                              {{QStringLiteral("CODIGO"), chave}, {QStringLiteral("TELA"), it.nome},
                                               {QStringLiteral("NIVEL"), it.nivel}, {QStringLiteral("PAI"), it.pai},
                                               {QStringLiteral("NOME"), nome}});
                    });
                    // Adding the new row to the map makes a later item with the same name take the
                    // update branch instead of being inserted a second time.
                    gravadas.insert(it.nome, {codigo, nome, it.nivel, it.pai});
                    novas.insert(codigo);
                } else {
                    continue;
                }
            }
        });
        // The shared query still holds the rows read before the writes; reopening it shows the
        // registered screens to its other users.
        dados.qryTelas.close();
        dados.qryTelas.open();
        return novas;
    } catch (const base::Error &e) {
        // Rolls back only when a transaction is still open at this point, then passes the message
        // on; the codes gathered in `novas` are lost with the error.
        if (dados.Conexao.inTransaction())
            dados.Conexao.rollback();
        throw base::Error(e.message());
    }
}

QHash<QString, QString> MenuPrincipal::direitos(TDados &dados)
{
    db::Query q(dados.Conexao);
    q.setSql(QStringList{QStringLiteral("select pe.visualizar, te.tela from pemissoes pe"),
                         QStringLiteral("left join telas te on te.codigo=pe.fktela"), QStringLiteral("where"),
                         QStringLiteral("pe.fkusuario=:id")});
    q.setReadOnly(true);
    q.paramByName(QStringLiteral("id")).setAsInteger(dados.idUsuario);
    q.open();
    QHash<QString, QString> porTela;
    for (q.first(); !q.eof(); q.next()) {
        const QString tela = q.fieldByName(QStringLiteral("TELA")).asString();
        if (!tela.isEmpty() && !porTela.contains(tela))
            porTela.insert(tela, q.fieldByName(QStringLiteral("VISUALIZAR")).asString());
    }
    return porTela;
}

// Deeper items are disabled whether or not they have a rights row, while a top-level item without
// one keeps its visibility. Calling this after `HabilitaMenus` would undo the rights granted
// there.
void MenuPrincipal::DesabilitaMenus(TDados &dados)
{
    const QHash<QString, QString> porTela = direitos(dados);
    for (ItemMenu &it : m_itens) {
        if (it.nivel == 0) {
            if (porTela.contains(it.nome))
                it.visivel = false;
        } else {
            it.habilitado = false;
        }
    }
}

void MenuPrincipal::HabilitaMenus(TDados &dados)
{
    const QHash<QString, QString> porTela = direitos(dados);
    for (ItemMenu &it : m_itens) {
        const auto achado = porTela.constFind(it.nome);
        // A missing row counts as a refusal, as does any value other than a capital S.
        const bool ve = achado != porTela.constEnd() && *achado == QLatin1String("S");
        if (it.nivel == 0)
            it.visivel = ve;
        else
            it.habilitado = ve;
    }
}

void MenuPrincipal::MnAjustaMenuClick(TDados &dados)
{
    // Maps each name to a single code, so when TELA is stored twice only the first row read gets
    // marked below and the other is deleted with the obsolete ones.
    QHash<QString, TelaGravada> gravadas = telasGravadas(dados);
    // The marks, the removal of the screens the menu no longer has and the reset: one unit.
    db::unitOfWork(dados.Conexao, [&] {
        for (int i : ordemPorNivel()) {
            const ItemMenu &it = m_itens[size_t(i)];
            const auto achada = gravadas.constFind(it.nome);
            if (it.separador() || achada == gravadas.constEnd())
                continue;
            dados.Conexao.execSQL(QStringLiteral("update TELAS set FLAG='*' where CODIGO=:CODIGO"),
                                  {{QStringLiteral("CODIGO"), achada->codigo}});
        }
        dados.Conexao.execSQL(QStringLiteral("delete from telas where flag<>'*'"));
        // Clears the marks inside the same unit; a '*' left behind would protect an obsolete row
        // from the next run's delete.
        dados.Conexao.execSQL(QStringLiteral("update telas set flag='S'"));
    });
    dados.qryTelas.close();
    dados.qryTelas.open();
    QCoreApplication::processEvents();
    ui::dialogs().information(QStringLiteral("Menu Ajusta com sucesso!"));
}

// Copies `habilitado` from the menu items, so it has to run again after the rights change. A
// button whose item name is not found stays enabled, and an item's visibility plays no part.
void MenuPrincipal::AjustaBotoes()
{
    for (BotaoAtalho &b : m_botoes) {
        const ItemMenu *it = b.item.isEmpty() ? nullptr : item(b.item);
        b.habilitado = !it || it->habilitado;
    }
}

const BotaoAtalho *MenuPrincipal::botao(const QString &caption) const
{
    for (const BotaoAtalho &b : m_botoes)
        if (b.caption == caption)
            return &b;
    return nullptr;
}

} // namespace backoffice
