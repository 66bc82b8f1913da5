// The main menu as data: the shipped tree of items, its registration in TELAS, the signed-in
// user's rights applied to it, the menu maintenance command and the shortcut bar.
#pragma once

#include <QHash>
#include <QSet>
#include <QString>

#include <vector>

namespace core {
class TDados;
}

namespace backoffice {

struct ItemMenu {
    QString nome;    // the component name, the screen key in TELAS.TELA
    QString caption; // "-" for a separator
    int nivel = 0;   // 0 top level, 1 entry of a top-level menu, 2 and 3 deeper
    int pai = 0;     // position (from 0) of its top-level menu
    int superior = -1; // index of the item it hangs from (-1 for a top-level item)
    bool visivel = true;
    bool habilitado = true;

    bool separador() const { return caption == QLatin1String("-"); }
};

// A shortcut button: its caption, the menu item whose handler and enablement it takes.
struct BotaoAtalho {
    QString caption;
    QString item; // empty for "Sair", which is always enabled
    bool habilitado = true;
};

class MenuPrincipal {
public:
    // The shipped menu (twelve top-level menus) as designed: everything visible and enabled
    // except "SoftHouse", which is invisible.
    MenuPrincipal();

    const std::vector<ItemMenu> &itens() const { return m_itens; }
    // The item of this component name; null when the menu has none.
    ItemMenu *item(const QString &nome);
    const ItemMenu *item(const QString &nome) const;
    // Indices of the items of one depth, in menu order.
    std::vector<int> doNivel(int nivel) const;
    // Indices of the items hanging directly from item `indice` (-1: the top-level items).
    std::vector<int> filhos(int indice) const;

    // The caption as stored in TELAS.NOME: accented letters replaced by their plain letter,
    // case kept ("Configurações" -> "Configuracoes").
    static QString nomeSemAcento(const QString &caption);

    // Registers every item in TELAS (depth by depth): a known item keeps its code and FLAG and
    // has TELA, NOME, NIVEL and PAI rewritten when they differ; a new one gets the next code and
    // FLAG 'S'; separators are skipped. Each write is committed; errors reach the caller.
    // Returns the codes of the rows it inserted (the screens new to this database).
    QSet<int> InsereTela(core::TDados &dados);
    // The user's rights (TDados::idUsuario): first everything with a row off (top level
    // hidden, deeper disabled), then a top-level item visible and a deeper one enabled exactly
    // when its row has VISUALIZAR 'S'.
    void DesabilitaMenus(core::TDados &dados);
    void HabilitaMenus(core::TDados &dados);
    // "Ajusta Menu": deletes the TELAS rows of items the menu no longer has, sets every FLAG to
    // 'S' and says "Menu Ajusta com sucesso!".
    void MnAjustaMenuClick(core::TDados &dados);

    // The shortcut bar, left to right, each taking its item's enablement ("Sair" always on).
    std::vector<BotaoAtalho> &botoes() { return m_botoes; }
    void AjustaBotoes();
    const BotaoAtalho *botao(const QString &caption) const;

private:
    // VISUALIZAR of the user's rows by TELA (the first row read wins).
    QHash<QString, QString> direitos(core::TDados &dados);
    std::vector<int> ordemPorNivel() const;

    std::vector<ItemMenu> m_itens;
    std::vector<BotaoAtalho> m_botoes;
};

} // namespace backoffice
