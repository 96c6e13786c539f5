#include "support/temp_documents.h"
