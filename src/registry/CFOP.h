// TfrmCFOP ("CFOP"): the fiscal operation codes shipped with the database; a code's description,
// direction, scope and flags can be corrected, never added or deleted. Also the text of the ICMS
// help window (TFrmTabela) the product screen shows beside its CST fields.
#pragma once

#include "registry/Cadastro.h"

#include <QStringList>

namespace registry {

namespace detail {
// The screen's own query, made before the pattern that lists it.
struct ConsultaCFOP {
    explicit ConsultaCFOP(db::Connection &conexao) : qryCFOP(conexao) {}
    db::Query qryCFOP;
};
} // namespace detail

class TfrmCFOP : private detail::ConsultaCFOP, public Cadastro {
public:
    explicit TfrmCFOP(core::TDados &dados);
    using detail::ConsultaCFOP::qryCFOP;

    // The status tabs under the grid.
    enum Situacao { Todos = 0, Ativos = 1, Inativos = 2 };
    int situacao = Todos;

    // Rights, with no "Novo": a code can only be changed.
    void FormCreate();
    // Shows the list ordered by code, without a title click.
    void FormShow();
    void localiza() override;

    // The choices of "Tipo" and "Operação" and the one-letter codes they are stored as.
    static QStringList tipos() { return {QStringLiteral("ENTRADA"), QStringLiteral("SAÍDA")}; }
    static QStringList operacoes() { return {QStringLiteral("DENTRO DO ESTADO"), QStringLiteral("FORA DO ESTADO")}; }
    void escolheTipo(const QString &escolha);
    void escolheOperacao(const QString &escolha);
    QString tipoEscolhido();
    QString operacaoEscolhida();
};

// The fixed text of "Informações ICMS": the origin digit (Table A) and the tax situation
// (Table B) that make up a product's ICMS situation code, as the official tables stand.
QString textoInformacoesICMS();

} // namespace registry
