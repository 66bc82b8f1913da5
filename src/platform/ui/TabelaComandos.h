// The command table of a program's menu as data: each library registers the commands of its
// screens (menu item → how its screen opens, the rights key, what opens it) and the program's
// shell gathers the registrations, so that no library needs the shell.
#pragma once

#include <QString>

#include <functional>
#include <map>

namespace ui {

class Telas;

// How a command's screen shows: modally, embedded in the shell's screen host, or no screen of
// its own (a maintenance command).
enum class Abertura { Modal, Embutida, Comando };

struct Comando {
    Abertura abertura = Abertura::Modal;
    // The menu key the shell records as the screen being opened before running it (the key the
    // screen's rights are read with); empty keeps the key recorded before.
    QString chave;
    std::function<void(Telas &)> abre;
};

// Menu item name → its command.
class TabelaComandos {
public:
    // Registers `item`; a second registration of the same item is a programming error.
    void registra(const QString &item, Comando comando);
    void registra(const QString &item, Abertura abertura, const QString &chave, std::function<void(Telas &)> abre)
    {
        registra(item, Comando{abertura, chave, std::move(abre)});
    }
    const Comando *busca(const QString &item) const;
    bool contem(const QString &item) const { return busca(item) != nullptr; }
    size_t tamanho() const { return m_comandos.size(); }

private:
    std::map<QString, Comando> m_comandos;
};

// Registers `item` to open its screen modally (Janela::executa(dados, telas)) under the item's own key.
template <typename Janela, typename Dados>
void registraModal(TabelaComandos &tabela, Dados &dados, const char *item)
{
    const QString nome = QString::fromLatin1(item);
    tabela.registra(nome, Abertura::Modal, nome, [&dados](Telas &t) { Janela::executa(dados, t); });
}

} // namespace ui
