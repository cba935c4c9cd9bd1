-- Neovim's own language client against `tarnwick lsp`, run headless by
-- cli/lsp_nvim_test.sh in a copy of cli/testing/nvim_project: a definition,
-- references and a rename, which the client applies and writes. Any
-- check that fails ends Neovim with exit status 1 and says why on stderr;
-- the script checks the files on disk afterwards.
local root = vim.fn.getcwd()
local tarnwick = os.getenv('TARNWICK')
local timeout_ms = 20000

local function fail(message)
  io.stderr:write('nvim: ' .. message .. '\n')
  vim.cmd('cquit 1')
end

local function check(ok, message)
  if not ok then fail(message) end
end

local id = vim.lsp.start_client({
  name = 'tarnwick',
  cmd = { tarnwick, 'lsp' },
  root_dir = root,
  init_options = { project = 'App.dpr', target = 'delphi-win32' },
})
check(id ~= nil, 'the client did not start')

vim.cmd('edit ' .. root .. '/Util.pas')
local buf = vim.api.nvim_get_current_buf()
check(vim.lsp.buf_attach_client(buf, id), 'the buffer was not attached')
check(vim.wait(timeout_ms, function()
  local client = vim.lsp.get_client_by_id(id)
  return client ~= nil and client.initialized
end, 50), 'the server was not initialized in time')

-- The one answer of our client to `method` at Util.pas's `line`:`col`
-- (0-based), or a failure.
local function ask(method, line, col, extra)
  local params = {
    textDocument = { uri = vim.uri_from_bufnr(buf) },
    position = { line = line, character = col },
  }
  for k, v in pairs(extra or {}) do params[k] = v end
  local answers, err = vim.lsp.buf_request_sync(buf, method, params, timeout_ms)
  check(answers ~= nil, method .. ': no answer: ' .. tostring(err))
  local answer = answers[id]
  check(answer ~= nil, method .. ': no answer from tarnwick')
  check(answer.error == nil, method .. ': ' .. vim.inspect(answer.error))
  return answer.result
end

local function file_of(uri)
  return vim.fn.fnamemodify(vim.uri_to_fname(uri), ':t')
end

-- "Total" in "Result := 2 * N + Total;", line 8.
local definition = ask('textDocument/definition', 7, 20)
if definition[1] ~= nil then definition = definition[1] end
check(definition.uri ~= nil, 'definition: ' .. vim.inspect(definition))
check(file_of(definition.uri) == 'Shapes.pas' and
      definition.range.start.line == 10 and
      definition.range.start.character == 4,
      'definition: ' .. vim.inspect(definition))

local references = ask('textDocument/references', 7, 20,
                       { context = { includeDeclaration = true } })
local places = {}
for _, location in ipairs(references) do
  table.insert(places, file_of(location.uri) .. ':' ..
               location.range.start.line .. ':' ..
               location.range.start.character)
end
table.sort(places)
check(table.concat(places, ' ') == 'App.dpr:5:2 Shapes.pas:10:4 Util.pas:7:20',
      'references: ' .. table.concat(places, ' '))

local edit = ask('textDocument/rename', 7, 20, { newName = 'GrandTotal' })
check(edit ~= nil, 'rename: no edit')
vim.lsp.util.apply_workspace_edit(edit, 'utf-16')
vim.cmd('wall')

-- The saved files are what the server reads from now on (a walk more
-- than a second old is done again).
vim.wait(1200)
local after = ask('textDocument/definition', 7, 22)
if after[1] ~= nil then after = after[1] end
check(after.uri ~= nil and file_of(after.uri) == 'Shapes.pas' and
      after.range['end'].character == 14,
      'definition after the rename: ' .. vim.inspect(after))

vim.lsp.stop_client(id)
vim.wait(timeout_ms, function() return vim.lsp.get_client_by_id(id) == nil end, 50)
vim.cmd('qall!')
