/*
 * Translates a key, falling back when the translation is empty.
 */
#include "monitor/form_host.h"

QString TFormHost::Text(const QString& key, const QString& fallback) const
{
    const QString text = translateMessage(key);
    return text.isEmpty() ? fallback : text;
}
