// The party registries of the transport desk, one family: senders (TfrmRemetente), recipients
// (TfrmDestinatario) and service takers (TfrmTomador) on the registration-screen pattern, with the
// postal-code and CNPJ look-ups and the CPF, CNPJ and state-registration checks of the save.
// The family's shape is told here, on the sender, its fullest member.
#pragma once

#include "registry/Cadastro.h"
#include "registry/Rotinas.h"

namespace transport {

// Where a member keeps what the family's rules read and write.
struct ColunasParte {
    QString nome;      // NOME, RAZAO on the takers
    QString pessoa;    // PESSOA, TIPO on the takers
    QString cidade;    // CIDADE, MUNICIPIO on the takers
    QString codCidade; // ID_CIDADE, CODMUN on the takers
};

// How the save checks the state registration.
enum class RegraIE {
    ExcetoZero,       // every IE but "0" goes to the validator (an empty one is refused)
    ExcetoZeroOuVazio // "0" and an empty IE pass
};

// The member's list query, made before the pattern that reads it.
struct ListaParte {
    explicit ListaParte(db::Connection &conexao) : qryLista(conexao) {}
    db::Query qryLista;
};

class CadastroParte : private ListaParte, public registry::Cadastro {
public:
    CadastroParte(core::TDados &dados, registry::Definicao definicao, ColunasParte colunas, RegraIE regraIE);

    registry::TDMRotinas rotinas;

    // The CPF/CNPJ field's edit mask for the row's kind of person; the mask characters are stored.
    QString mascaraDocumento() const;
    // "Pesquisar CEP" / F2 in the postal-code field, with the text as typed.
    void btnCEPClick(const QString &cep);
    // "Pesquisar Pessoa Jurídica" / F2 in the CPF/CNPJ field.
    void btnCNPJClick();

    // For the window: whether a row is being typed, and the member's person-kind column.
    bool emEdicao() const { return editando(); }
    const QString &colunaPessoa() const { return m_colunas.pessoa; }

    static const QString kFisica;
    static const QString kJuridica;

protected:
    // A new sender or recipient: active, of the session's company and user.
    void novaLinha(db::Dataset &linha) override;
    bool confere(db::Dataset &linha) override;
    // The documents of the row: CPF or CNPJ by kind of person (the all-zero ones pass, as for
    // people), then the state registration of a legal person. False after showing the message.
    bool documentosValidos(db::Dataset &linha);
    // The city's name from the code chosen in the drop-down (the local table's name).
    void nomeDaCidade(db::Dataset &linha);
    bool falta(db::Dataset &linha, const QString &coluna, const QString &mensagem, const QString &controle);
    const ColunasParte &colunas() const { return m_colunas; }

private:
    ColunasParte m_colunas;
    RegraIE m_regraIE;
};

class TfrmRemetente : public CadastroParte {
public:
    explicit TfrmRemetente(core::TDados &dados);
    db::Query &qryRemetente() { return lista(); }
    QString focoEditor() const override { return QStringLiteral("Pessoa"); }
};

} // namespace transport
