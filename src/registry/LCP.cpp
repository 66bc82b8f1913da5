// The service list: no rights of its own, prefix searches, a typed code.
#include "registry/LCP.h"

#include "core/Dados.h"

#include "platform/dialogs/Dialogs.h"

namespace registry {

namespace {
Definicao definicaoLCP()
{
    Definicao d;
    d.caption = QStringLiteral("Lista de Serviços");
    d.componente = QStringLiteral("frmLCP");
    d.direitos = false;
    d.tabela = QStringLiteral("NFSE_LCP");
    d.modelo = QStringLiteral("select * from NFSE_LCP /*where*/");
    d.colunas = {{QStringLiteral("CODIGO"), QStringLiteral("Código"), Busca::CodigoTexto, 90},
                 {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), Busca::Inicio, 520}};
    d.chave = Chave::Digitada;
    d.relatorio = QStringLiteral("RelLCP.fr3");
    d.datasetRelatorio = QStringLiteral("frxDBLCP");
    d.escSaiDaLista = true;
    d.perguntaAoCancelar = QStringLiteral("Tem Certeza de que deseja sair de Lista de Serviços?");
    return d;
}
} // namespace

TfrmLCP::TfrmLCP(core::TDados &dados) : Cadastro(dados, dados.qryLCP, definicaoLCP()) {}

void TfrmLCP::novaLinha(db::Dataset &linha)
{
    linha.fieldByName(QStringLiteral("ATIVO")).setAsString(QStringLiteral("S"));
}

QString TfrmLCP::focoEditor() const
{
    return lista().state() == db::DatasetState::Insert ? QStringLiteral("Código") : QStringLiteral("Nome");
}

bool TfrmLCP::confere(db::Dataset &linha)
{
    if (!Cadastro::confere(linha))
        return false;
    // The code is required and nothing numbers it: a new row without one is refused here with a
    // message instead of the database's.
    if (linha.fieldByName(QStringLiteral("CODIGO")).asString().trimmed().isEmpty()) {
        ui::dialogs().information(QStringLiteral("Digite o Código!"));
        foco = QStringLiteral("Código");
        return false;
    }
    return true;
}

} // namespace registry
