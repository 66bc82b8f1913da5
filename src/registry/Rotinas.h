// TDMRotinas: the CNPJ lookup with its record and the postal-code search as the registration
// screens use them: messages shown here, and a failed lookup leaves nothing to copy.
#pragma once

#include "platform/net/ConfiguracaoConsultas.h"
#include "platform/net/ConsultaCep.h"
#include "platform/net/ConsultaCnpj.h"
#include "platform/net/HttpClient.h"

#include <QList>

#include <functional>
#include <optional>

namespace core {
class TDados;
}
namespace db {
class Dataset;
}

namespace registry {

using net::TPessoa;

// Where a screen copies the first address of a postal-code search.
enum class DestinoCep {
    Pessoa,        // the person dialog: PESSOA, the service's IBGE code
    PessoaRapida,  // the quick customer dialog: PESSOA, the IBGE code of the local city table
    Transportadora // the carrier dialog: TRANSPORTADORA (CIDADE, COD_CIDADE), the local table's code
};

class TDMRotinas {
public:
    // The services' addresses and the postal-code key from the computer's settings. Settings
    // that cannot be read (a damaged key file) do not keep a screen from opening: the lookups
    // then say why they cannot run.
    TDMRotinas();
    explicit TDMRotinas(net::ConfiguracaoConsultas configuracao);

    net::ConfiguracaoConsultas configuracao;
    TPessoa Pessoa;

    // The state-registration query of the fiscal data module (TdmNFe.ConsultaIE): digits-only
    // document and state; it writes IE and REGIME_TRIBUTARIO of the person being edited and
    // returns the authority's reason text, never raising. Installed by the program that links the
    // fiscal module; while none is installed the row stays as it is, as after a failed query.
    static inline std::function<QString(const QString &documento, const QString &uf)> ConsultaIE;

    // Fills Pessoa from the CNPJ service (14 characters, no punctuation). False when the lookup
    // failed (transport, empty or unreadable reply, missing member): the user was told, and the
    // caller must copy nothing.
    bool BuscaCNPJ(const QString &cnpj);

    // The postal-code search of a screen (the text as typed). Nothing when it failed (the error
    // was shown); an empty list was reported as "Nenhum Endereço encontrado".
    std::optional<QList<net::EnderecoCep>> BuscaCEP(net::WebServiceCep servico, const QString &cep);

    // Copies the address into the row being edited, each text in upper case, cut to its column.
    static void copiaEndereco(const net::EnderecoCep &endereco, db::Dataset &linha, DestinoCep destino, core::TDados &dados);

private:
    bool configuracaoLida();

    net::HttpClient m_http;
    QString m_falhaConfiguracao;
};

// What the people dialogs share on a PESSOA row being edited.
// A new person's defaults: the session's company (with its state and city), customer, active,
// natural person, no other role, no limit nor salary, non-contributor.
void padroesNovaPessoa(db::Dataset &linha, core::TDados &dados);
// The name check of the save: true when no other person has this name, or the user goes on.
bool confirmaNomeRepetido(db::Dataset &linha, core::TDados &dados);
// Leaving the nickname empty: it takes the name.
void apelidoDoNome(db::Dataset &linha);
// Leaving the city drop-down: MUNICIPIO takes the name of the city of CODMUN.
void nomeDaCidade(db::Dataset &linha, core::TDados &dados);

// The text in upper case, cut to the column's width, into the field.
void poeTexto(db::Dataset &linha, const QString &campo, const QString &valor);
// The CPF/CNPJ (or CEP) without the characters the screens type around it: blanks, "(", ")",
// ",", "-", "." and "/".
QString semPontuacao(const QString &texto);

} // namespace registry
