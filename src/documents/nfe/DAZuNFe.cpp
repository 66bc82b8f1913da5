// The NF-e component's answers to the base: settings, model name, namespace and schemas.
#include "documents/nfe/DAZuNFe.h"

namespace nfe {

using namespace Qt::StringLiterals;

std::unique_ptr<TConfiguracoes> TDAZuNFe::CriarConfiguracoes()
{
    return std::make_unique<TConfiguracoesNFe>(this);
}

QString TDAZuNFe::GetNomeModeloDFe() const
{
    auto *self = const_cast<TDAZuNFe *>(this);
    return docfiscal::ModeloDFToPrefixo(self->Configuracoes().Geral().ModeloDF());
}

QString TDAZuNFe::GetNameSpaceURI() const
{
    return u"http://www.portalfiscal.inf.br/nfe"_s;
}

QString TDAZuNFe::SchemaDoServico(const QString &NomeServico) const
{
    bool ok = false;
    const docfiscal::TLayOut layout = docfiscal::ServicoToLayOut(ok, NomeServico);
    if (!ok)
        return {};
    const docfiscal::TSchemaNFe schema = docfiscal::LayOutToSchema(layout);
    return schema == docfiscal::schErro ? QString() : docfiscal::SchemaNFeToStr(schema);
}

} // namespace nfe
