// The report engine itself, except that the preview (a modal window) is handed to the test:
// what the test does in its place (record it, export a PDF) decides what a preview leaves.
#pragma once

#include "platform/report/Engine.h"
#include "platform/report/Report.h"

#include <functional>

namespace testsupport {

// Wraps a real report::Engine and forwards the calls of the report interface to it, except
// showPreview, which hands the engine to the test's function instead of opening a window. The
// templates, datasets and variables a screen sets therefore reach the engine as usual, and the
// function can prepare, inspect or export from that same state. Direct calls to print or to the
// exports go to the engine without passing through the function.
class PreviewInterceptado : public report::Report {
public:
    explicit PreviewInterceptado(std::function<void(report::Engine &)> previa) : m_previa(std::move(previa)) {}
    bool loadFromFile(const QString &f) override { return m_r.loadFromFile(f); }
    void loadFromText(const QByteArray &x, const QString &n) override { m_r.loadFromText(x, n); }
    QString templateName() const override { return m_r.templateName(); }
    bool templateFound() const override { return m_r.templateFound(); }
    void setDataset(const QString &n, report::DataSourcePtr s) override { m_r.setDataset(n, std::move(s)); }
    void setMasterDetail(const QString &m, const QString &d, const QStringList &mf, const QStringList &df) override
    {
        m_r.setMasterDetail(m, d, mf, df);
    }
    void setDetailReopen(const QString &m, const QString &d, std::function<void(int)> f) override { m_r.setDetailReopen(m, d, std::move(f)); }
    void setVariable(const QString &n, const QVariant &v) override { m_r.setVariable(n, v); }
    void setVariableCallback(report::VariableCallback c) override { m_r.setVariableCallback(std::move(c)); }
    void setPageSetup(int i, const report::PageSetup &s) override { m_r.setPageSetup(i, s); }
    void prepare() override { m_r.prepare(); }
    int pageCount() override { return m_r.pageCount(); }
    // Runs synchronously: the screen continues when the function returns, as after a modal window
    // closes. prepare() is not called first, so the engine arrives as the earlier calls left it.
    // The function must not be empty, since calling an empty std::function throws, and the
    // reference is valid only while this object lives.
    void showPreview() override { m_previa(m_r); }
    void exportPdf(const QString &p) override { m_r.exportPdf(p); }
    void exportSpreadsheet(const QString &p) override { m_r.exportSpreadsheet(p); }
    void print(const QString &p, int c) override { m_r.print(p, c); }
    void clear() override { m_r.clear(); }
    QString notice() const override { return m_r.notice(); }

private:
    report::Engine m_r;
    std::function<void(report::Engine &)> m_previa;
};

} // namespace testsupport
