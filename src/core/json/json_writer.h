// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <optional>

namespace talvorn {

// Streaming JSON encoder that keeps keys in the order they are written.
// QJsonObject sorts its keys; the map forms of the records have a fixed order.
class JsonWriter {
public:
    JsonWriter() { m_out.reserve(4096); }

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    void key(QStringView k);
    void key(QLatin1StringView k) { key(QStringView(QString(k))); }

    void value(QStringView text);
    void value(const QString& text) { value(QStringView(text)); }
    void value(const char* text) { value(QString::fromUtf8(text)); }
    void value(double number);
    void value(int number);
    void value(qint64 number);
    void value(bool flag);
    void null();
    void value(const std::optional<QString>& text);
    void value(const std::optional<double>& number);
    // Any Qt JSON value (objects in Qt's key order).
    void value(const QJsonValue& v);

    const QByteArray& data() const { return m_out; }
    QByteArray take() { return std::move(m_out); }

private:
    void separator();
    void writeString(QStringView s);

    QByteArray m_out;
    bool m_needComma = false;
};

} // namespace talvorn
