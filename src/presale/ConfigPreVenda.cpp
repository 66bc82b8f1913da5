// The pre-sale print settings file and its settings window's logic.
#include "presale/ConfigPreVenda.h"

#include "platform/base/IniFile.h"
#include "platform/base/Paths.h"
#include "platform/dialogs/Dialogs.h"

namespace presale {

// Moves the pre-sale print settings between the ini file, the program-wide variables and the
// settings window. leConfig and gravaConfig translate between the file and a ConfigImpressao; the
// free LerIni copies that into the variables below, which hold their defaults until it runs. The
// window keeps its own fields, and saving writes them to the file without touching the variables.
QString sImpressora;
bool bPreview = false;
bool bImprimir = false;
int iTipoImp = 0;
bool bPerguntaTipoImp = false;

namespace {
// Section and key texts are the file's format: after renaming one, a value saved earlier is no
// longer found and its default is read.
const QString kSecao = QStringLiteral("Impressao");
const QString kImpressora = QStringLiteral("Impressora");
const QString kPreview = QStringLiteral("Preview");
const QString kPergunta = QStringLiteral("Pergunta");
const QString kTipo = QStringLiteral("Tipo");
const QString kPerguntaTipo = QStringLiteral("Pergunta Tipo de Impressao");
} // namespace

QString arquivoConfig() { return base::pathJoin(base::programFolder(), QStringLiteral("ConfigPreVenda.ini")); }

ConfigImpressao leConfig(const QString &arquivo)
{
    const base::IniFile ini(arquivo);
    ConfigImpressao c;
    c.impressora = ini.readString(kSecao, kImpressora, QString());
    c.preview = ini.readBool(kSecao, kPreview, false);
    c.pergunta = ini.readBool(kSecao, kPergunta, false);
    c.tipo = ini.readInteger(kSecao, kTipo, 0);
    c.perguntaTipo = ini.readBool(kSecao, kPerguntaTipo, false);
    return c;
}

void gravaConfig(const QString &arquivo, const ConfigImpressao &config)
{
    base::IniFile ini(arquivo);
    ini.writeString(kSecao, kImpressora, config.impressora);
    ini.writeBool(kSecao, kPreview, config.preview);
    ini.writeBool(kSecao, kPergunta, config.pergunta);
    ini.writeInteger(kSecao, kTipo, config.tipo);
    ini.writeBool(kSecao, kPerguntaTipo, config.perguntaTipo);
}

void LerIni()
{
    const ConfigImpressao c = leConfig(arquivoConfig());
    sImpressora = c.impressora;
    bPreview = c.preview;
    bImprimir = c.pergunta;
    iTipoImp = c.tipo;
    bPerguntaTipoImp = c.perguntaTipo;
}

TfrmConfigImpPreVenda::TfrmConfigImpPreVenda(QStringList impressoras_) : impressoras(std::move(impressoras_)) {}

void TfrmConfigImpPreVenda::LerIni()
{
    const ConfigImpressao c = leConfig(arquivoConfig());
    // The window works with a position in the list, the file with a name. indexOf gives -1 for a
    // name not listed.
    impressora = c.impressora.isEmpty() ? -1 : int(impressoras.indexOf(c.impressora));
    preview = c.preview;
    pergunta = c.pergunta;
    // The radio group has two choices, so a stored 2 shows as 0; the free LerIni passes the number
    // on unchanged.
    tipo = c.tipo == 1 ? 1 : 0;
    perguntaTipo = c.perguntaTipo;
}

void TfrmConfigImpPreVenda::btnSalvarClick()
{
    ConfigImpressao c;
    // The range check keeps at() within the list; -1 is saved as an empty name.
    c.impressora = impressora >= 0 && impressora < impressoras.size() ? impressoras.at(impressora) : QString();
    c.preview = preview;
    c.pergunta = pergunta;
    c.tipo = tipo;
    c.perguntaTipo = perguntaTipo;
    gravaConfig(arquivoConfig(), c);
    ui::dialogs().information(QStringLiteral("Salvo com Sucesso!"));
}

} // namespace presale
